#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

// The window's animation timers stand still while nobody can see the window, and those that
// ran go on once it is seen again. A timer that its owner starts meanwhile runs: it stops
// itself once its work is done.
class UnseenPause : public QObject
{
    Q_OBJECT
public:
    UnseenPause(const QList<QTimer *> &timers, QObject *parent = nullptr);

    void setSeen(bool seen);

private:
    QList<QTimer *> m_timers;
    QList<QPointer<QTimer>> m_stopped;
};

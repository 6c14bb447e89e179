#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// A page's title as the program takes it: at most once an interval, the latest of those that
// came meanwhile winning, so that a page renaming itself without end costs the program one title
// a second, not one for each change.
class TitleRate : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 1000;

    explicit TitleRate(QObject *parent = nullptr);

    // A new title: passed on at once if none was in the last interval, else at its end.
    void offer(const QString &title);
    // Passed on at once, in place of any title still held: the page has loaded.
    void pass(const QString &title);
    // Forgets a title still held.
    void drop();

signals:
    void passed(const QString &title);

private:
    void release();

    QElapsedTimer m_last;
    QTimer m_hold;
    QString m_held;
};

#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (log-out, kill, a service manager), SIGINT and SIGHUP (a terminal) become a Qt signal,
// so that the program can end as it does when its window is closed, with everything the engine
// keeps written out. A signal handler may do next to nothing: it only writes a byte into a socket
// that the event loop watches. One instance at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

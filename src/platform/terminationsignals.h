#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

// SIGTERM (log-out, kill, a service manager), SIGINT and SIGHUP (a terminal) end the program as
// closing its windows does, so that everything the engine keeps is written out. A signal
// handler may do next to nothing: it writes a byte into a socket that the event loop watches.
// From then on the windows are closed and the program asked to quit until it does, so that a
// signal during start-up ends it too. One instance at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // How often the program is asked again while it has not quit.
    static constexpr int RetryMs = 100;

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    void readPending();
    void endProgram();

    QSocketNotifier *m_notifier = nullptr;
    QTimer m_ending;
};

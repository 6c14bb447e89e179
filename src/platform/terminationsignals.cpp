#include "platform/terminationsignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Handled{SIGTERM, SIGINT, SIGHUP};

// The handler writes into one end of a socket pair, the event loop reads from the other.
int sockets[2] = {-1, -1};
int &writeEnd = sockets[0];
int &readEnd = sockets[1];

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    m_ending.setInterval(RetryMs);
    connect(&m_ending, &QTimer::timeout, this, &TerminationSignals::endProgram);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return;
    // A flood of signals must never block the handler.
    ::fcntl(writeEnd, F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : Handled)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (const int signalNumber : Handled)
        ::signal(signalNumber, SIG_DFL);
    ::close(writeEnd);
    ::close(readEnd);
    writeEnd = readEnd = -1;
}

void TerminationSignals::readPending()
{
    char byte = 0;
    if (::read(readEnd, &byte, 1) != 1)
        return;
    endProgram();
    m_ending.start();
}

// Closing the windows ends the program once its event loop runs; before, start-up may still
// show one, which the next round closes.
void TerminationSignals::endProgram()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

/*
 * Runs the built program as a separate process on its own virtual X display and drives it from
 * outside with xdotool. VirtualDisplay starts an Xvfb server and reads back its display name;
 * ProgramProcess takes that name, sets the environment the program runs with, starts it, and finds
 * its visible windows by process id and title. waitForMainWindow focuses each window narrower than
 * MainWindowMinWidth and sends it Return until a wide enough window appears, and pressKeys types
 * only into such a wide window.
 */
#include "programprocess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTest>

namespace {

const QString AppTitlePattern = QStringLiteral("Evergleam Browser 1996");

// Returns 0 when xdotool times out or prints no WIDTH line.
int windowWidth(const QString &display, const QString &window)
{
    // "WIDTH=816" among the lines of --shell output.
    for (const QString &line : xdotool(display, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})) {
        if (line.startsWith(QStringLiteral("WIDTH=")))
            return line.mid(6).toInt();
    }
    return 0;
}

// Lists only visible windows of this process whose title matches the pattern, one window id per
// item.
QStringList programWindows(const QString &display, qint64 pid)
{
    return xdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(pid), QStringLiteral("--name"), AppTitlePattern});
}

} // namespace

QStringList xdotool(const QString &display, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    // A run longer than ten seconds gives an empty list, the same as no output.
    if (!process.waitForFinished(10000))
        return {};
    // Each nonempty output line becomes one item.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}


VirtualDisplay::VirtualDisplay()
{
    // Xvfb picks a free display number and writes it to the descriptor given: its output. It
    // stays up between programs rather than resetting when the last one leaves.
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1024x768x24"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    // If Xvfb does not start, the name is never set.
    if (!m_xvfb.waitForStarted(10000))
        return;
    const QDeadlineTimer deadline(10000);
    // Waits in 100 ms slices for the line with the display number, up to ten seconds in all,
    // stopping early if Xvfb exits.
    while (!m_xvfb.canReadLine() && !deadline.hasExpired() && m_xvfb.state() == QProcess::Running)
        m_xvfb.waitForReadyRead(100);
    const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
    // E.g. a line "99" gives the name ":99"; an empty line leaves the name unset.
    if (!number.isEmpty())
        m_name = QLatin1Char(':') + number;
}

VirtualDisplay::~VirtualDisplay()
{
    m_xvfb.terminate();
    m_xvfb.waitForFinished(10000);
}

ProgramProcess::ProgramProcess(const QString &executable, const VirtualDisplay &display, const QString &makerSite)
    : m_executable(executable), m_display(display.name())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("EVERGLEAM_MAKER_SITE"), makerSite);
    // Music goes to a file in the test's home, never to the machine's speakers.
    m_soundFile = environment.value(QStringLiteral("XDG_CACHE_HOME")) + QStringLiteral("/music.wav");
    environment.insert(QStringLiteral("EVERGLEAM_AUDIO_DRIVER"), QStringLiteral("file"));
    environment.insert(QStringLiteral("EVERGLEAM_AUDIO_FILE"), m_soundFile);
    m_process.setProcessEnvironment(environment);
    // Standard error is merged in, so output() returns both streams together.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ProgramProcess::~ProgramProcess()
{
    if (!isRunning())
        return;
    // Asks the program to end first and kills it only if it has not exited within ten seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void ProgramProcess::start(const QStringList &arguments)
{
    m_process.start(m_executable, arguments);
    // The start's result is not checked here; waitForMainWindow stops early once the process is
    // not running.
    m_process.waitForStarted(10000);
}

bool ProgramProcess::waitForMainWindow(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Polls every 200 ms while the process lives; each round returns true on the first window at
    // least MainWindowMinWidth wide, and sends Return to each narrower one it meets before that.
    while (!deadline.hasExpired() && isRunning()) {
        for (const QString &window : programWindows(m_display, m_process.processId())) {
            if (windowWidth(m_display, window) >= MainWindowMinWidth)
                return true;
            xdotool(m_display, {QStringLiteral("windowfocus"), window, QStringLiteral("key"), QStringLiteral("Return")});
        }
        // qWait keeps this process's event loop turning between polls.
        QTest::qWait(200);
    }
    return false;
}

void ProgramProcess::pressKeys(const QStringList &keys)
{
    for (const QString &window : programWindows(m_display, m_process.processId())) {
        // Keys go only to the first window wide enough; with none, nothing is sent.
        if (windowWidth(m_display, window) >= MainWindowMinWidth) {
            // --sync waits until the window has focus before the keys are typed.
            xdotool(m_display, QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                           QStringLiteral("key")}
                                   + keys);
            return;
        }
    }
}

bool ProgramProcess::waitForExit(int timeoutMs)
{
    return m_process.waitForFinished(timeoutMs);
}

QString ProgramProcess::output()
{
    // readAll drains the process buffer, so output is kept across calls and each call returns
    // everything read so far.
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}

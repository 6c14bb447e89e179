#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs xdotool on the display and returns its output lines.
QStringList xdotool(const QString &display, const QStringList &arguments);

// An X display of the test's own (Xvfb), for the program run as a process of its own: there it
// shows real windows that can be found and answered.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();
    // ":N", or empty when Xvfb could not be started.
    QString name() const { return m_name; }

private:
    QProcess m_xvfb;
    QString m_name;
};

// The program in a process of its own on a virtual display, with the user's folders of the
// calling test (TestHome), the maker site given and its music written to a file. It answers the
// seasonal reminder with Enter, as a user would, while a test waits for its main window.
class ProgramProcess
{
public:
    ProgramProcess(const QString &executable, const VirtualDisplay &display, const QString &makerSite);
    ~ProgramProcess();

    void start(const QStringList &arguments = {});
    // True once a window of the program at least MainWindowMinWidth wide is shown.
    bool waitForMainWindow(int timeoutMs);
    bool waitForExit(int timeoutMs);
    // Keys pressed on the main window, in order, as xdotool names them ("ctrl+d", "Return").
    void pressKeys(const QStringList &keys);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    qint64 processId() const { return m_process.processId(); }
    QString output();
    // Where the program's music goes.
    QString soundFile() const { return m_soundFile; }

    // The reminder is narrower than this, the main window is as wide as the screen's work area.
    static constexpr int MainWindowMinWidth = 700;

private:
    QProcess m_process;
    QString m_executable;
    QString m_display;
    QString m_output;
    QString m_soundFile;
};

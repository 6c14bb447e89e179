#pragma once

#include "shell/startupglobals.h"

#include <QList>
#include <QUrl>

#include <memory>

class FormMain;
class HistoryThread;
class WindowSession;
struct Platform;
struct WindowState;

// The program's start-up, run once: on success the main window is shown and its first
// browser window is on its way to the start page.
class Startup
{
public:
    explicit Startup(Platform &platform);
    ~Startup();

    // False when start-up failed; the main window was then never shown and is closed. With
    // addresses, the first takes the start page's place and each further one opens in a new
    // browser window.
    bool Main(const QList<QUrl> &addresses = {});
    // Addresses handed over by a later start of the program: each opens in a new browser window,
    // and the main window comes forward.
    void OpenHandedOver(const QList<QUrl> &addresses);

    const StartupGlobals &globals() const { return m_globals; }
    FormMain *mainWindow() const { return m_form.get(); }

private:
    void openInNewWindows(const QList<QUrl> &addresses);
    // The windows of the last run come back instead of the start page.
    void restoreWindows(const WindowState &state, const QString &message);

    Platform &m_platform;
    StartupGlobals m_globals;
    // Declared before the window, whose history parts use it, and the session, which watches
    // the window's browser windows.
    std::unique_ptr<HistoryThread> m_history;
    std::unique_ptr<FormMain> m_form;
    std::unique_ptr<WindowSession> m_session;
};

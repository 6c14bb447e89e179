#pragma once

#include "shell/startupglobals.h"

#include <QList>
#include <QUrl>

#include <memory>

class FormMain;
class HistoryThread;
class SleepingWindows;
class WindowSession;
struct Platform;
struct StartChoice;
struct WindowState;

// The program's start-up, run once: on success the main window is shown and its first
// browser window is on its way to the start page.
class Startup
{
public:
    // A start opens at most this many of its addresses, each in a browser window of its own:
    // hundreds of windows at once would bury the program. The status bar tells how many more
    // there were.
    static constexpr qsizetype MaxOpenedAddresses = 20;

    explicit Startup(Platform &platform);
    ~Startup();

    // False when start-up failed; the main window was then never shown and is closed. With
    // addresses, the first takes the start page's place and each further one opens in a new
    // browser window, up to MaxOpenedAddresses in all.
    bool Main(const QList<QUrl> &addresses = {});
    // Addresses handed over by a later start of the program: each opens in a new browser window,
    // up to MaxOpenedAddresses, and the main window comes forward.
    void OpenHandedOver(const QList<QUrl> &addresses);

    const StartupGlobals &globals() const { return m_globals; }
    FormMain *mainWindow() const { return m_form.get(); }

private:
    void openInNewWindows(const QList<QUrl> &addresses, qsizetype alreadyOpened = 0);
    // The windows of the last run come back instead of the start page.
    void restoreWindows(const WindowState &state, const StartChoice &choice, qsizetype droppedWindows);
    // Says text in the status bar, and again once the current page has loaded, whose own
    // reports cover it at once, if its window is still the current one.
    void sayOverLoading(const QString &text);

    Platform &m_platform;
    StartupGlobals m_globals;
    // Declared before the window, whose history parts use it, and the session, which watches
    // the window's browser windows.
    std::unique_ptr<HistoryThread> m_history;
    std::unique_ptr<FormMain> m_form;
    std::unique_ptr<WindowSession> m_session;
    // Puts the browser windows nobody looks at to sleep.
    std::unique_ptr<SleepingWindows> m_sleeping;
};

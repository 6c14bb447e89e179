#pragma once

#include "shell/startupglobals.h"

#include <memory>

class FormMain;
struct Platform;

// The program's start-up, run once: on success the main window is shown and its first
// browser window is on its way to the start page.
class Startup
{
public:
    explicit Startup(Platform &platform);
    ~Startup();

    // False when start-up failed; the main window was then never shown and is closed.
    bool Main();

    const StartupGlobals &globals() const { return m_globals; }
    FormMain *mainWindow() const { return m_form.get(); }

private:
    Platform &m_platform;
    StartupGlobals m_globals;
    std::unique_ptr<FormMain> m_form;
};

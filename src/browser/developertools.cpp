/*
 * Sends the inspect and show-source key commands to the browser of the current window, which is
 * looked up again through the window set on every call, so nothing is held between calls.
 */
#include "browser/developertools.h"

#include "browser/browserwindowset.h"
#include "platform/browsercontrol.h"
#include "widgets/windowkeys.h"

DeveloperTools::DeveloperTools(BrowserWindowSet &windows, QObject *parent) : QObject(parent), m_windows(windows)
{
}

void DeveloperTools::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::InspectPage, [this] { InspectCurrent(); });
    keys.bind(KeyCommand::ShowSource, [this] { ShowSourceOfCurrent(); });
}

void DeveloperTools::InspectCurrent()
{
    if (BrowserControl *browser = m_windows.currentBrowser())
        browser->inspect();
}

void DeveloperTools::ShowSourceOfCurrent()
{
    BrowserControl *browser = m_windows.currentBrowser();
    // No current browser and an empty source address both end the command here, with no window
    // opened.
    const QString source = browser ? browser->sourceAddress() : QString();
    if (source.isEmpty())
        return;
    bool processed = false;
    m_windows.NewWindow(NavigationRequest{source}, &processed);
}

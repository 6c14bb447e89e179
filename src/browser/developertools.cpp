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
    const QString source = browser ? browser->sourceAddress() : QString();
    if (source.isEmpty())
        return;
    // The source of a private page is read in a private window too.
    bool processed = false;
    m_windows.NewWindowOf(m_windows.gCurBrowser(), NavigationRequest{source}, &processed);
}

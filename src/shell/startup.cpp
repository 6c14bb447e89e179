#include "shell/startup.h"

#include "browser/browserwindowset.h"
#include "music/musicbox.h"
#include "platform/browsercontrol.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/platform.h"
#include "platform/randomsource.h"
#include "shell/makersite.h"
#include "shell/startuptexts.h"
#include "window/formmain.h"

#include <QCoreApplication>

Startup::Startup(Platform &platform) : m_platform(platform)
{
}

Startup::~Startup() = default;

bool Startup::Main()
{
    const QString makerSite = MakerSiteAddress(m_platform.settings);
    if (UpgradeReminderDue(m_platform.clock.today()))
        m_platform.messages.information(UpgradeReminderText(makerSite));

    m_platform.random.seedFromTimer();
    m_globals = InitGlobals(m_platform.screen);

    m_form = std::make_unique<FormMain>(
        m_platform, makerSite,
        CardsGlobals{m_globals.gTwipsPerPixelX, m_globals.gTwipsPerPixelY, m_globals.gSitesFilePath});
    m_form->musicBox().ProbeSequencer();
    if (!m_form->DoInit()) {
        m_platform.messages.critical(StartupFailureText(makerSite));
        m_form->close();
        return false;
    }

    m_form->show();
    // The window is painted before the first page is requested.
    QCoreApplication::processEvents();
    m_form->browserWindows().currentBrowser()->Navigate(StartPage(makerSite));
    return true;
}

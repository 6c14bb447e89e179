#include "shell/makersite.h"

#include "platform/settingsstore.h"
#include "platform/appnames.h"

QString MakerSiteAddress(const SettingsStore &settings)
{
    const QString overridden = qEnvironmentVariable("EVERGLEAM_MAKER_SITE");
    if (!overridden.isEmpty())
        return overridden;
    return settings.get(SettingsAppName, QStringLiteral("Site"), QStringLiteral("MakerSiteAddress"),
                        DefaultMakerSiteAddress);
}

QString StartPage(const QString &makerSiteAddress)
{
    return makerSiteAddress + StartPagePath;
}

/*
 * Gives the maker site's base address, from the environment when set there, else from the stored
 * setting or its bundled default.
 */
#include "shell/makersite.h"

#include "platform/settingsstore.h"
#include "platform/appnames.h"

QString MakerSiteAddress(const SettingsStore &settings)
{
    QString address = qEnvironmentVariable("EVERGLEAM_MAKER_SITE");
    // An empty variable counts as unset.
    if (address.isEmpty())
        address = settings.get(SettingsAppName, QStringLiteral("Site"), QStringLiteral("MakerSiteAddress"),
                               DefaultMakerSiteAddress);
    // Paths are appended with their own slash.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

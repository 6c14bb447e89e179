/*
 * Builds the blocker's settings from the [Blocking] section, falling back to the default filter
 * lists when none are set, with fixed file names in the user's configuration and cache folders.
 */
#include "browser/blockingsettings.h"

#include "platform/appnames.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString Section = QStringLiteral("Blocking");

QString folder(QStandardPaths::StandardLocation location)
{
    return QDir::cleanPath(QStandardPaths::writableLocation(location) + QStringLiteral("/evergleam"));
}

} // namespace

ContentBlocker::Settings ReadBlockingSettings(const SettingsStore &settings)
{
    ContentBlocker::Settings read;
    // Any stored value other than exactly "0" turns blocking on, including an empty or misspelled
    // one.
    read.enabled = settings.get(SettingsAppName, Section, QStringLiteral("Enabled"), QStringLiteral("1"))
        != QLatin1String("0");
    const QString lists = settings.get(SettingsAppName, Section, QStringLiteral("Lists"), QString());
    // An unset or empty value gives the defaults, but a value of only ";" splits into no paths at
    // all, so no list is used.
    read.sources.lists = lists.isEmpty() ? DefaultFilterLists : lists.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    read.sources.userFilters = folder(QStandardPaths::GenericConfigLocation) + QStringLiteral("/filters.txt");
    read.sources.cache = folder(QStandardPaths::GenericCacheLocation) + QStringLiteral("/filters.bin");
    return read;
}

/*
 * Builds the start-up message texts, each with the maker site's address put in, and decides when
 * the upgrade reminder shows.
 */
#include "shell/startuptexts.h"

namespace {
constexpr int ReminderFirstMonth = 11;
constexpr int ReminderFirstYear = 1997;
}

bool UpgradeReminderDue(const QDate &today)
{
    // Both tests must hold: December of the first year or later is due, but March of any year is
    // not, since 3 is below 11.
    return today.month() >= ReminderFirstMonth && today.year() >= ReminderFirstYear;
}

QString UpgradeReminderText(const QString &makerSiteAddress)
{
    return QStringLiteral("You should upgrade to the 1997 version of Evergleam Browser.\n\n"
                          "Visit the Quillfern Software web site at ")
        + makerSiteAddress + QStringLiteral(" for more information.");
}

QString StartupFailureText(const QString &makerSiteAddress)
{
    return QStringLiteral("Evergleam Browser cannot startup!\n\n"
                          "Please make sure that it has been properly installed, and that "
                          "Microsoft Internet Explorer 3.0 or later has also been properly "
                          "installed.\n\n"
                          "See the Quillfern Software web site at ")
        + makerSiteAddress + QStringLiteral("/") + QStringLiteral(" for more information.");
}

QString AddressesLeftOutText(qsizetype count)
{
    // One gives the singular sentence; any other count, zero included, gives the plural.
    return count == 1 ? QStringLiteral("1 more address was not opened")
                      : QStringLiteral("%1 more addresses were not opened").arg(count);
}

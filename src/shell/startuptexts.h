#pragma once

#include <QDate>
#include <QString>

// The reminder is due in November and December from 1997 on.
bool UpgradeReminderDue(const QDate &today);
QString UpgradeReminderText(const QString &makerSiteAddress);
QString StartupFailureText(const QString &makerSiteAddress);
// The status bar's word on the addresses of a start that were not opened.
QString AddressesLeftOutText(qsizetype count);

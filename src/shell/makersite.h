#pragma once

#include "platform/makersitescheme.h"

#include <QString>

class SettingsStore;

inline const QString DefaultMakerSiteAddress = QStringLiteral("quillfern://www.quillfern.com");
inline const QString StartPagePath = QStringLiteral("/products/evergleambrowser/startup-10.htm");

// MakerSiteAddress: scheme and host without a trailing slash. The environment variable
// EVERGLEAM_MAKER_SITE overrides the stored setting, which defaults to the bundled site.
QString MakerSiteAddress(const SettingsStore &settings);
QString StartPage(const QString &makerSiteAddress);

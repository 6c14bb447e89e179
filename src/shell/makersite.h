#pragma once

#include <QString>

class SettingsStore;

// The maker's web site ships inside the program and is served under this scheme.
inline const QString MakerSiteScheme = QStringLiteral("quillfern");
inline const QString DefaultMakerSiteAddress = QStringLiteral("quillfern://www.quillfern.com");
inline const QString StartPagePath = QStringLiteral("/products/evergleambrowser/startup-10.htm");

// MakerSiteAddress: scheme and host without a trailing slash. The environment variable
// EVERGLEAM_MAKER_SITE overrides the stored setting, which defaults to the bundled site.
QString MakerSiteAddress(const SettingsStore &settings);
QString StartPage(const QString &makerSiteAddress);

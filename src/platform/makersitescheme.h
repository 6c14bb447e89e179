#pragma once

#include <QString>

// The maker's web site ships inside the program and is served under this scheme.
inline const QString MakerSiteScheme = QStringLiteral("quillfern");

// Makes the bundled maker site's URL scheme known to the browser engine. Must run before the
// application object is created.
void RegisterMakerSiteScheme();

#pragma once

#include <QString>

class QUrl;

// The origin of an address as pages know it (location.origin): scheme, host and port, the
// port left out when it is the scheme's own. Empty for an address with no origin of its own
// to keep a password for (anything but http: and https:).
QString SiteOrigin(const QUrl &url);

#pragma once

#include "platform/appnames.h"
#include "platform/makersitescheme.h"

#include <QString>

class SettingsStore;

inline const QString DefaultMakerSiteAddress = QStringLiteral("quillfern://www.quillfern.com");

// MakerSiteAddress: scheme and host without a trailing slash, which is dropped where one was
// given. The environment variable EVERGLEAM_MAKER_SITE overrides the stored setting, which
// defaults to the bundled site.
QString MakerSiteAddress(const SettingsStore &settings);

#pragma once

#include <QString>

// The application name under which the per-user settings store keeps the program's values.
inline const QString SettingsAppName = QStringLiteral("Quillfern Software Evergleam Browser");

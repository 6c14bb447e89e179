#pragma once

#include <QString>

// The application title: every message box carries it, and the window caption ends with it.
inline const QString AppTitle = QStringLiteral("Evergleam Browser 1996");

// The application name under which the per-user settings store keeps the program's values.
inline const QString SettingsAppName = QStringLiteral("Quillfern Software Evergleam Browser");

// The start page is the maker site's address followed by this path.
inline const QString StartPagePath = QStringLiteral("/products/evergleambrowser/startup-10.htm");

inline QString StartPage(const QString &makerSiteAddress)
{
    return makerSiteAddress + StartPagePath;
}
// The program's name on the desktop and its version.
inline const QString AppName = QStringLiteral("Evergleam Browser");
inline const QString AppVersion = QStringLiteral(EVERGLEAM_VERSION);

// The name under which the desktop knows the program: its desktop entry, icons and metadata.
inline const QString DesktopId = QStringLiteral("com.quillfern.evergleam");

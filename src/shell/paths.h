#pragma once

#include <QChar>
#include <QString>

// The path separator of the platform the program runs on.
inline constexpr QChar PathSeparator = QLatin1Char('/');

// Path with one separator appended unless it already ends in one; "" gives the separator alone.
QString AddBackslash(const QString &path, QChar separator = PathSeparator);

// The per-user folder that holds the program's own files, always ending in exactly one
// separator; GetWindowsDir creates it when missing, UserFilesDir only names it.
QString GetWindowsDir();
QString UserFilesDir();

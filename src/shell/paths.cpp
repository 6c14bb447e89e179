#include "shell/paths.h"

#include <QDir>
#include <QStandardPaths>

QString AddBackslash(const QString &path, QChar separator)
{
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

QString GetWindowsDir()
{
    // XDG_DATA_HOME or ~/.local/share, the same rule QStandardPaths follows.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString dir = QDir::cleanPath(dataHome + QStringLiteral("/evergleam"));
    QDir().mkpath(dir);
    return AddBackslash(dir);
}

/*
 * Names the per-user folder for the program's files under the generic data location, and creates
 * it when asked.
 */
#include "shell/paths.h"

#include <QDir>
#include <QStandardPaths>

QString AddBackslash(const QString &path, QChar separator)
{
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

QString UserFilesDir()
{
    // XDG_DATA_HOME or ~/.local/share, the same rule QStandardPaths follows.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // cleanPath drops any trailing slash, so AddBackslash then adds exactly one.
    return AddBackslash(QDir::cleanPath(dataHome + QStringLiteral("/evergleam")));
}

QString GetWindowsDir()
{
    const QString dir = UserFilesDir();
    QDir().mkpath(dir);
    return dir;
}

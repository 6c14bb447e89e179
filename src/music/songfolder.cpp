/*
 * Finds the "Music" folder beside the executable and lists its MIDI songs by name, leaving out any
 * name that holds a double quote, and every song of a folder whose path holds one.
 */
#include "music/songfolder.h"

#include <QCoreApplication>
#include <QDir>

QString MusicFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Music"));
}

QStringList ListSongs(const QString &folder)
{
    const QLatin1Char quote('"');
    if (folder.contains(quote))
        return {};
    QStringList songs = QDir(folder).entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    songs.removeIf([quote](const QString &name) { return name.contains(quote); });
    return songs;
}

#pragma once

#include <QString>
#include <QStringList>

// The folder "Music" beside the program.
QString MusicFolder();

// The songs of a folder: its ordinary files ending in ".mid" in any case, by name. A name with
// a double quote in it could not be passed in a quoted command, so it is left out, and so is
// every song of a folder whose own path has one.
QStringList ListSongs(const QString &folder);

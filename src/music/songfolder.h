#pragma once

#include <QString>
#include <QStringList>

// The folder "Music" beside the program.
QString MusicFolder();

// The songs of a folder: its ordinary files ending in ".mid" in any case, by name. A name with
// a double quote in it could not be passed in a quoted command, so it is left out, and so is
// every song of a folder whose own path has one. A name that is not valid UTF-8 could not be
// named either; Qt's listing of a folder leaves such names out.
QStringList ListSongs(const QString &folder);

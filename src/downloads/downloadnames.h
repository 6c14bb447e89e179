#pragma once

#include <QString>

// The user's download folder: the XDG download folder, else ~/Downloads.
QString DownloadFolder();
// The longest file name the file system of folder takes, in bytes.
int MaxNameBytes(const QString &folder);
// A download's suggested name made safe to save: no folders, no control characters, no dots or
// spaces of any kind in front (which would hide the file) and no spaces behind, and at most
// maxBytes long as the file system counts it (in its encoding), shortened before its
// extension; "download" when nothing is left.
QString SafeFileName(const QString &suggested, int maxBytes);
// name, or "name (1).ext", "name (2).ext" and so on: the first that names no file in folder,
// each shortened to maxBytes as SafeFileName shortens.
QString UniqueFileName(const QString &folder, const QString &name, int maxBytes);
// Takes the unique name for name in folder by creating an empty file under it, so that nothing
// else takes it before the file is written; an empty name when the folder cannot be written to.
QString ReserveFileName(const QString &folder, const QString &name, int maxBytes);
// As ReserveFileName, for a hidden file that stands for name while it is being written:
// ".name.part", or ".name (1).part" and so on.
QString ReservePartFileName(const QString &folder, const QString &name, int maxBytes);

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What tells whether the desktop would run a file rather than show it.
struct FileTraits
{
    QString name;
    // The file's first bytes.
    QByteArray head;
    // Any of its execute bits is set.
    bool executable = false;
    // Its type as the desktop reads it, with the types that type is a kind of.
    QStringList mimeTypes;
};

// How many of a file's first bytes FileTraits looks at.
inline constexpr int FileHeadBytes = 4;

// Why the desktop would run the file (a program, a script, a launcher, a package that installs
// one), in words for the user; empty for a file it would only show.
QString WhyItRuns(const FileTraits &file);
// The traits of the file at path, read from the disk.
FileTraits TraitsOf(const QString &path);

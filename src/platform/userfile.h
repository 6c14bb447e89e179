#pragma once

#include <QByteArray>
#include <QString>

// The user's own files (cards, window state, history, settings) are written only as regular
// files of their own: a symbolic link found in a file's place is renamed out of the way, its
// target untouched, so that nothing is ever written through one. The program runs as root in
// containers and on build machines, where a link to a system file would otherwise replace it.

// What became of a link found where a user's file belongs.
struct LinkSetAside
{
    // Where the link was found; empty when there was none.
    QString path;
    // The link's new name, NAME.link-set-aside-DATE; empty when it could not be moved.
    QString setAsideName;

    bool found() const { return !path.isEmpty(); }
    bool moved() const { return !setAsideName.isEmpty(); }
};

// Moves a link (to anything, or to nothing) out of path's place; nothing for any other file.
LinkSetAside SetAsideLink(const QString &path);
// What the status bar says about a link that was set aside.
QString LinkSetAsideText(const LinkSetAside &link);

struct UserFileWrite
{
    bool ok = false;
    // Why the write failed, for the status bar: "the disk is full".
    QString reason;
    LinkSetAside link;

    explicit operator bool() const { return ok; }
};

// Writes bytes beside path and puts them in its place only once every write, the flush and the
// sync succeeded, so a failure at any point leaves the previous file as it was. A link in the
// file's place is set aside first. A missing folder is created.
UserFileWrite WriteUserFile(const QString &path, const QByteArray &bytes);

// A system error number as the status bar words it.
QString FileErrorText(int error);

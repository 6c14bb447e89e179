#pragma once

#include "platform/download.h"

#include <QObject>
#include <QString>

class DiskSpace;

// Whether a download may go on: the folder would keep at least reserve bytes free once the
// rest of it (when its size is known) has been written. An unknown free space does not stop it.
bool RoomToGoOn(qint64 freeBytes, qint64 totalBytes, qint64 receivedBytes, qint64 reserve);

// Saves every download into the download folder under its own name, never over a file that is
// there, and stops one that would leave the folder's disk nearly full. It tells how each goes in
// texts for the status bar, whichever window the download belongs to.
class Downloads : public QObject
{
    Q_OBJECT
public:
    // What a download must leave free on the download folder's disk.
    static constexpr qint64 ReserveBytes = qint64(1) << 30;

    Downloads(const DiskSpace &disk, QObject *parent);

    // Saves a download, or refuses it, before returning.
    void Requested(Download *download);

signals:
    void statusText(const QString &text);

private:
    struct Saving;
    void progressed(Saving &saving);
    void finished(Saving &saving);

    const DiskSpace &m_disk;
};

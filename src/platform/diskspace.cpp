/*
 * Free bytes for the user on a folder's volume; -1 when unreadable.
 */
#include "platform/diskspace.h"

#include <QStorageInfo>

qint64 QtDiskSpace::freeBytes(const QString &folder) const
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

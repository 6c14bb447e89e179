#pragma once

#include <QString>

// What the file system holding a folder has room for.
class DiskSpace
{
public:
    virtual ~DiskSpace() = default;
    // Bytes the user may still write there; -1 when it cannot be told.
    virtual qint64 freeBytes(const QString &folder) const = 0;
};

class QtDiskSpace : public DiskSpace
{
public:
    qint64 freeBytes(const QString &folder) const override;
};

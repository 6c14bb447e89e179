#include "platform/userfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isLink(const QByteArray &path)
{
    struct stat status{};
    return ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The mode a new file gets, as an open with O_CREAT gives it; a file replaced keeps its own.
mode_t newFileMode(const QByteArray &path)
{
    struct stat status{};
    if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int file, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(file, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return true;
}

// A file system that cannot sync says so with EINVAL; that is no failure to write.
bool synced(int file)
{
    return ::fdatasync(file) == 0 || errno == EINVAL;
}

// The rename is on the disk once the folder that holds it is; a folder that cannot be synced
// still has the whole file under one name or the other.
void syncFolder(const QByteArray &folder)
{
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

UserFileWrite failed(int error, LinkSetAside link = {})
{
    return UserFileWrite{false, FileErrorText(error), std::move(link)};
}

} // namespace

LinkSetAside SetAsideLink(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!isLink(name))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".link-set-aside-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // rename() moves the link itself, never what it points to.
    if (::rename(name.constData(), QFile::encodeName(target).constData()) != 0)
        return LinkSetAside{path, {}};
    return LinkSetAside{path, target};
}

QString LinkSetAsideText(const LinkSetAside &link)
{
    const QString file = QFileInfo(link.path).fileName();
    if (!link.moved())
        return QObject::tr("%1 is a link and could not be moved aside; nothing is written through it").arg(file);
    return QObject::tr("%1 was a link; it was kept as %2 and a file of its own written in its place")
        .arg(file, QFileInfo(link.setAsideName).fileName());
}

UserFileWrite WriteUserFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return failed(EACCES);
    const LinkSetAside link = SetAsideLink(path);
    if (link.found() && !link.moved())
        return failed(EEXIST, link);

    const QByteArray name = QFile::encodeName(path);
    QByteArray temporary = name + ".XXXXXX";
    // mkostemp makes a file that did not exist (O_EXCL): never a link another process put there.
    const int file = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return failed(errno, link);
    const bool written = ::fchmod(file, newFileMode(name)) == 0 && writeAll(file, bytes) && synced(file);
    const int writeError = errno;
    if (::close(file) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.constData());
        return failed(error, link);
    }
    if (::rename(temporary.constData(), name.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failed(error, link);
    }
    syncFolder(QFile::encodeName(info.absolutePath()));
    return UserFileWrite{true, {}, link};
}

QString FileErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QObject::tr("the disk is full");
    case EFBIG:
        return QObject::tr("the file is too large for the disk");
    case EROFS:
        return QObject::tr("the disk is read-only");
    case EACCES:
    case EPERM:
        return QObject::tr("the folder may not be written");
    case EISDIR:
        return QObject::tr("a folder is in the file's place");
    case EEXIST:
        return QObject::tr("a link is in the file's place");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

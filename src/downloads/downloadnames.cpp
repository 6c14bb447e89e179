#include "downloads/downloadnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <functional>

#include <unistd.h>

namespace {

// What most file systems take when the folder's own limit cannot be asked for.
constexpr int DefaultNameMax = 255;
// A longer tail after a dot is part of the name rather than its type.
constexpr int MaxExtensionLength = 16;

qsizetype encodedSize(const QString &text)
{
    return QFile::encodeName(text).size();
}

// The type of a name: from its first dot (".tar.gz") when that is short, else from its last.
QString extensionOf(const QString &name)
{
    for (const qsizetype dot : {name.indexOf(QLatin1Char('.')), name.lastIndexOf(QLatin1Char('.'))}) {
        if (dot > 0 && name.size() - dot <= MaxExtensionLength)
            return name.mid(dot);
    }
    return {};
}

// stem + extension within maxBytes: the stem loses whole characters from its end first.
QString fit(QString stem, const QString &extension, int maxBytes)
{
    while (!stem.isEmpty() && encodedSize(stem + extension) > maxBytes)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    if (!stem.isEmpty())
        return stem + extension;
    QString rest = extension;
    while (encodedSize(rest) > maxBytes)
        rest.chop(rest.size() >= 2 && rest.back().isLowSurrogate() ? 2 : 1);
    return rest;
}

// Takes the first free name of the attempts by creating an empty file under it, so that nothing
// else takes it before the file is written; an empty name when the folder cannot be written to.
QString reserve(const QString &folder, const std::function<QString(int attempt)> &nameOf)
{
    QDir().mkpath(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = nameOf(attempt);
        QFile reserved(QDir(folder).filePath(name));
        if (reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!reserved.exists())
            break;
    }
    return {};
}

} // namespace

QString DownloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Downloads") : folder;
}

int MaxNameBytes(const QString &folder)
{
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? int(max) : DefaultNameMax;
}

QString SafeFileName(const QString &suggested, int maxBytes)
{
    QString name = suggested.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('_');
    }
    // A leading dot hides the file, also behind spaces that a file manager does not show.
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    const QString extension = extensionOf(name);
    name = fit(name.chopped(extension.size()), extension, maxBytes);
    return name.isEmpty() ? QStringLiteral("download") : name;
}

QString UniqueFileName(const QString &folder, const QString &name, int maxBytes)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    // "gift.tar.gz" becomes "gift (1).tar.gz".
    const QString extension = extensionOf(name);
    const QString stem = name.chopped(extension.size());
    for (int n = 1;; ++n) {
        const QString counter = QStringLiteral(" (%1)").arg(n);
        const QString candidate = fit(stem, counter + extension, maxBytes);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

QString ReserveFileName(const QString &folder, const QString &name, int maxBytes)
{
    return reserve(folder, [&](int) { return UniqueFileName(folder, name, maxBytes); });
}

QString ReservePartFileName(const QString &folder, const QString &name, int maxBytes)
{
    static const QString Dot = QStringLiteral(".");
    static const QString Part = QStringLiteral(".part");
    return reserve(folder, [&](int attempt) {
        const QString counter = attempt == 0 ? QString() : QStringLiteral(" (%1)").arg(attempt);
        return Dot + fit(name, counter + Part, maxBytes - int(Dot.size()));
    });
}

/*
 * Loads the filters from a cache file when its leading stamp matches the current files, and
 * otherwise compiles the lists and writes a new cache. The stamp holds one line per file with its
 * path, size and modification time; the cache is that stamp, a newline, then FilterSet's compact
 * form. A cache that is absent, stale, short or fails to decode only leads to compiling again;
 * failing to write one is reported in cacheProblem.
 */
#include "blocking/filterloading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// What the compact form was made of: each file with its size and time, so that a list
// updated, added or removed compiles anew.
QByteArray stampOf(const QStringList &files)
{
    QByteArray stamp;
    for (const QString &path : files) {
        const QFileInfo info(path);
        // A file that is not there counts as size -1 and time 0, so its appearing or vanishing
        // changes the stamp as well.
        stamp += path.toUtf8() + '\t' + QByteArray::number(info.exists() ? info.size() : -1) + '\t'
            + QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0) + '\n';
    }
    return stamp;
}

std::shared_ptr<const FilterSet> readCache(const QString &path, const QByteArray &stamp)
{
    QFile file(path);
    // At least one byte past the stamp is needed for the newline checked below.
    if (!file.open(QIODevice::ReadOnly) || file.size() <= stamp.size())
        return nullptr;
    // Mapped rather than read: the form is copied once, into the filters.
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return nullptr;
    const std::string_view bytes(reinterpret_cast<const char *>(mapped), std::size_t(file.size()));
    if (!bytes.starts_with(std::string_view(stamp.constData(), std::size_t(stamp.size()))) || bytes[stamp.size()] != '\n')
        return nullptr;
    std::optional<FilterSet> set = FilterSet::decode(bytes.substr(std::size_t(stamp.size()) + 1));
    return set ? std::make_shared<const FilterSet>(std::move(*set)) : nullptr;
}

QString writeCache(const QString &path, const QByteArray &stamp, const FilterSet &set)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The cache is rewritten in place of a link, never through it.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return QFile(path).errorString();
    QSaveFile file(path);
    const std::string form = set.encode();
    // QSaveFile writes to a temporary file and commit puts it in place only when all was written,
    // so a failed write leaves the old cache as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(stamp + '\n') != stamp.size() + 1
        || file.write(form.data(), qint64(form.size())) != qint64(form.size()) || !file.commit())
        return file.errorString();
    return {};
}

} // namespace

LoadedFilters LoadFilters(const FilterSources &sources)
{
    LoadedFilters loaded;
    QStringList files = sources.lists;
    if (!sources.userFilters.isEmpty())
        files << sources.userFilters;
    const QByteArray stamp = stampOf(files);
    for (const QString &list : sources.lists) {
        // Only the lists are reported; the user's file is not checked here.
        if (!QFileInfo(list).isReadable())
            loaded.missing << list;
    }
    if (!sources.cache.isEmpty()) {
        loaded.filters = readCache(sources.cache, stamp);
        if (loaded.filters)
            return loaded;
    }
    auto set = std::make_shared<FilterSet>();
    // Files that cannot be opened are passed over; each path becomes the name a filter is said to
    // come from.
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        const QByteArray name = path.toUtf8();
        set->addList(std::string_view(text.constData(), std::size_t(text.size())),
                     std::string_view(name.constData(), std::size_t(name.size())));
    }
    set->finish();
    if (!sources.cache.isEmpty())
        loaded.cacheProblem = writeCache(sources.cache, stamp, *set);
    loaded.filters = std::move(set);
    return loaded;
}

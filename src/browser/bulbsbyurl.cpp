/*
 * Keeps pending navigations in a list searched linearly with case-insensitive comparison; add,
 * value and remove all use that one search.
 */
#include "browser/bulbsbyurl.h"

qsizetype BulbsByUrl::indexOf(const QString &url) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first.compare(url, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool BulbsByUrl::add(const QString &url, qint16 bulb)
{
    if (indexOf(url) >= 0)
        return false;
    m_entries.append({url, bulb});
    return true;
}

std::optional<qint16> BulbsByUrl::value(const QString &url) const
{
    const qsizetype i = indexOf(url);
    if (i < 0)
        return std::nullopt;
    return m_entries[i].second;
}

void BulbsByUrl::remove(const QString &url)
{
    const qsizetype i = indexOf(url);
    if (i >= 0)
        m_entries.removeAt(i);
}

void BulbsByUrl::moveBulb(qint16 from, qint16 to)
{
    for (Entry &entry : m_entries) {
        // Every entry pointing at from is moved, not just the first, since add lets several URLs
        // share a bulb.
        if (entry.second == from)
            entry.second = to;
    }
}

#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Navigations that have started and not completed: URL to bulb position. Keys compare without
// regard to letter case and entries keep the order in which they were added.
class BulbsByUrl
{
public:
    using Entry = std::pair<QString, qint16>;

    // Adding a key that is already present fails and leaves the earlier entry as it was.
    bool add(const QString &url, qint16 bulb);
    std::optional<qint16> value(const QString &url) const;
    void remove(const QString &url);
    // Entries of the bulb at position from now point to position to.
    void moveBulb(qint16 from, qint16 to);
    // Removes the newest entry and returns it; the collection must not be empty.
    Entry takeLast() { return m_entries.takeLast(); }
    void clear() { m_entries.clear(); }
    qsizetype count() const { return m_entries.size(); }
    const QList<Entry> &entries() const { return m_entries; }

private:
    qsizetype indexOf(const QString &url) const;

    QList<Entry> m_entries;
};

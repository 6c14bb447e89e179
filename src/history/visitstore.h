#pragma once

#include "history/visitrow.h"
#include "platform/userfile.h"

#include <QList>
#include <QSqlError>
#include <QString>

#include <deque>

// The visits in an SQLite database, through Qt SQL. Used from one thread only, the one that
// opened it; ":memory:" gives a database of its own that lives as long as the store.
class VisitStore
{
public:
    // The database's layout; a database of a later version is not opened.
    static constexpr int SchemaVersion = 1;

    // Visits the database could not take are kept for a later try, at most this many.
    static constexpr qsizetype MaxUnsavedVisits = 10000;

    // SetAside: damaged or of a later version; Foreign: a database of another program.
    enum class Opened { Fresh, Existing, SetAside, Foreign, Failed };

    VisitStore(const QString &connectionName, const QString &path);
    ~VisitStore();
    VisitStore(const VisitStore &) = delete;
    VisitStore &operator=(const VisitStore &) = delete;

    // Opens the database, made when missing. One that is damaged, from a later version or holds
    // tables that are not ours is kept under setAsideName() and a new one started. Links in the
    // place of the database or its companions are set aside first.
    Opened open();
    QString setAsideName() const { return m_setAsideName; }
    const QList<LinkSetAside> &linksSetAside() const { return m_linksSetAside; }
    // The database keeps its log in WAL mode; some file systems refuse it.
    bool walOn() const { return m_walOn; }

    // A page was visited at a time (seconds since the epoch): typed when its address came from
    // the address box. A title that is empty keeps the one the page had. False when the visit
    // could not be written: it is kept, with those before it, until a later visit or
    // writeUnsaved() finds the database writable again.
    bool recordVisit(const QString &url, const QString &title, qint64 time, bool typed);
    // Writes the visits kept; false when some are still waiting.
    bool writeUnsaved();
    qsizetype unsavedCount() const { return qsizetype(m_unsaved.size()); }
    // Why the last visit could not be written, for the status bar.
    QString writeErrorText() const;
    void setTitle(const QString &url, const QString &title);
    // The page and every visit to it leave the history.
    void remove(const QString &url);
    // Every visit since a time (seconds since the epoch) leaves the history, and every page left
    // without visits; what is kept of a page counts only the visits it keeps. A time below 0
    // clears everything.
    void clear(qint64 since = -1);

    // Pages that may match what was typed: the latest and the most visited of those whose
    // address or title holds every term, at most perList of each; RankCompletions picks from them.
    QList<VisitRow> candidates(const QString &typed, int perList) const;
    int pageCount() const;

private:
    struct UnsavedVisit
    {
        QString url;
        QString title;
        qint64 time = 0;
        bool typed = false;
    };

    bool openFile();
    bool writeVisit(const UnsavedVisit &visit);
    bool createTables();

    QString m_connection;
    QString m_path;
    QString m_setAsideName;
    QList<LinkSetAside> m_linksSetAside;
    bool m_foreign = false;
    bool m_walOn = false;
    std::deque<UnsavedVisit> m_unsaved;
    QSqlError m_writeError;
};

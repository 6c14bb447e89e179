#pragma once

#include "history/visitrow.h"

#include <QList>
#include <QString>

// The visits in an SQLite database, through Qt SQL. Used from one thread only, the one that
// opened it; ":memory:" gives a database of its own that lives as long as the store.
class VisitStore
{
public:
    // The database's layout; a database of a later version is not opened.
    static constexpr int SchemaVersion = 1;

    enum class Opened { Fresh, Existing, SetAside, Failed };

    VisitStore(const QString &connectionName, const QString &path);
    ~VisitStore();
    VisitStore(const VisitStore &) = delete;
    VisitStore &operator=(const VisitStore &) = delete;

    // Opens the database, made when missing. One that is damaged or from a later version is
    // kept under setAsideName() and a new one started: Opened::SetAside.
    Opened open();
    QString setAsideName() const { return m_setAsideName; }

    // A page was visited at a time (seconds since the epoch): typed when its address came from
    // the address box. A title that is empty keeps the one the page had.
    void recordVisit(const QString &url, const QString &title, qint64 time, bool typed);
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
    bool openFile();
    bool createTables();

    QString m_connection;
    QString m_path;
    QString m_setAsideName;
};

#include "history/visitstore.h"

#include "history/completionranking.h"
#include "platform/userfile.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>

namespace {

const QString MemoryPath = QStringLiteral(":memory:");
// The files SQLite keeps beside the database.
const QStringList Companions{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query;
}

// Qt binds a null text as NULL; the tables hold empty texts.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// A LIKE pattern that finds the text itself, wildcards included.
QString likeEscaped(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

// The tables, indexes and columns this program makes, and nothing else: a database that holds
// anything more, or tables of the same names in another shape, belongs to another program.
bool HoldsOnlyOurTables(const QSqlDatabase &db)
{
    static const QHash<QString, QStringList> Columns{
        {QStringLiteral("pages"),
         {QStringLiteral("id"), QStringLiteral("url"), QStringLiteral("address"), QStringLiteral("title"),
          QStringLiteral("visits"), QStringLiteral("typed"), QStringLiteral("last_visit")}},
        {QStringLiteral("visits"), {QStringLiteral("page"), QStringLiteral("time"), QStringLiteral("typed")}},
    };
    static const QStringList Indexes{QStringLiteral("pages_by_time"), QStringLiteral("pages_by_visits"),
                                     QStringLiteral("visits_by_page"), QStringLiteral("sqlite_autoindex_pages_1")};
    QSqlQuery objects = run(db, QStringLiteral("SELECT type, name FROM sqlite_master"));
    if (!objects.isActive())
        return false;
    while (objects.next()) {
        const QString type = objects.value(0).toString();
        const QString name = objects.value(1).toString();
        if (type == QLatin1String("index") && Indexes.contains(name))
            continue;
        if (type != QLatin1String("table") || !Columns.contains(name))
            return false;
        QSqlQuery info = run(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name});
        QStringList columns;
        while (info.next())
            columns << info.value(0).toString();
        if (columns != Columns.value(name))
            return false;
    }
    return true;
}

} // namespace

VisitStore::VisitStore(const QString &connectionName, const QString &path)
    : m_connection(connectionName), m_path(path)
{
}

VisitStore::~VisitStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool VisitStore::openFile()
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                           : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open())
        return false;
    m_foreign = false;
    {
        // A file that is not a database at all fails on its first read, not on opening.
        QSqlQuery version = run(db, QStringLiteral("PRAGMA user_version"));
        if (!version.next() || version.value(0).toInt() > SchemaVersion)
            return false;
        QSqlQuery check = run(db, QStringLiteral("PRAGMA quick_check"));
        if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
            return false;
        m_foreign = version.value(0).toInt() < 0 || !HoldsOnlyOurTables(db);
        if (m_foreign)
            return false;
    }
    // Each visit is written to the log and reaches the file on its own; a crash of the program
    // loses nothing written, a power cut at most the last commits, and the file stays whole.
    // SQLite changes the journal only while no statement of the connection is open, and keeps
    // its rollback journal where WAL cannot be had (a file system without shared memory).
    {
        QSqlQuery mode = run(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        m_walOn = mode.next() && mode.value(0).toString() == QLatin1String("wal");
    }
    run(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    return createTables();
}

bool VisitStore::createTables()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // address is the url as typed text is matched against it (AddressForMatching).
    const bool made =
        run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS pages (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE,"
                               " address TEXT NOT NULL, title TEXT NOT NULL DEFAULT '', visits INTEGER NOT NULL,"
                               " typed INTEGER NOT NULL, last_visit INTEGER NOT NULL)"))
            .isActive()
        && run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS visits (page INTEGER NOT NULL REFERENCES pages(id)"
                                  " ON DELETE CASCADE, time INTEGER NOT NULL, typed INTEGER NOT NULL)"))
               .isActive()
        && run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS pages_by_time ON pages(last_visit)")).isActive()
        && run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS pages_by_visits ON pages(visits)")).isActive()
        && run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS visits_by_page ON visits(page)")).isActive();
    run(db, QStringLiteral("PRAGMA user_version=%1").arg(SchemaVersion));
    run(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    return made;
}

VisitStore::Opened VisitStore::open()
{
    if (m_path == MemoryPath)
        return openFile() ? Opened::Fresh : Opened::Failed;
    // SQLite follows links: the database and its companions are files of their own or nothing.
    for (const QString &suffix : Companions) {
        const LinkSetAside link = SetAsideLink(m_path + suffix);
        if (link.found())
            m_linksSetAside << link;
        if (link.found() && !link.moved())
            return Opened::Failed;
    }
    const bool existed = QFile::exists(m_path);
    if (openFile())
        return existed ? Opened::Existing : Opened::Fresh;

    // Kept as it is, with its log, for whoever wants to look into it; the history starts anew.
    // A database of another program is never written into: our tables would go into it.
    const bool foreign = m_foreign;
    QSqlDatabase::database(m_connection, false).close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    m_setAsideName = m_path + QStringLiteral(".set-aside-") + stamp;
    for (const QString &suffix : Companions) {
        if (QFile::exists(m_path + suffix))
            QFile::rename(m_path + suffix, m_setAsideName + suffix);
    }
    if (!openFile())
        return Opened::Failed;
    return foreign ? Opened::Foreign : Opened::SetAside;
}

bool VisitStore::recordVisit(const QString &url, const QString &title, qint64 time, bool typed)
{
    writeUnsaved();
    const UnsavedVisit visit{url, title, time, typed};
    if (m_unsaved.empty() && writeVisit(visit))
        return true;
    // Kept until the database takes visits again; past the limit the oldest go.
    if (m_unsaved.size() == MaxUnsavedVisits)
        m_unsaved.pop_front();
    m_unsaved.push_back(visit);
    return false;
}

bool VisitStore::writeUnsaved()
{
    while (!m_unsaved.empty()) {
        if (!writeVisit(m_unsaved.front()))
            return false;
        m_unsaved.pop_front();
    }
    return true;
}

bool VisitStore::writeVisit(const UnsavedVisit &visit)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A statement's failure is its own; only the transaction's is the connection's.
    const auto step = [this, &db](const QString &sql, const QVariantList &values) {
        const QSqlQuery query = run(db, sql, values);
        if (!query.isActive())
            m_writeError = query.lastError();
        return query.isActive();
    };
    const bool begun = db.transaction();
    const bool written = begun
        && step(QStringLiteral(
                    "INSERT INTO pages (url, address, title, visits, typed, last_visit) VALUES (?, ?, ?, 1, ?, ?)"
                    " ON CONFLICT(url) DO UPDATE SET visits = visits + 1, typed = typed + excluded.typed,"
                    " last_visit = excluded.last_visit,"
                    " title = CASE WHEN excluded.title = '' THEN title ELSE excluded.title END"),
                {visit.url, AddressForMatching(visit.url), notNull(visit.title), int(visit.typed), visit.time})
        && step(QStringLiteral("INSERT INTO visits (page, time, typed) SELECT id, ?, ? FROM pages WHERE url = ?"),
                {visit.time, int(visit.typed), visit.url});
    if (written && db.commit())
        return true;
    if (!begun || written)
        m_writeError = db.lastError();
    db.rollback();
    return false;
}

QString VisitStore::writeErrorText() const
{
    if (m_writeError.nativeErrorCode() == QLatin1String("13"))
        return FileErrorText(ENOSPC);
    return m_writeError.text();
}

void VisitStore::setTitle(const QString &url, const QString &title)
{
    // The title of a visit still waiting for the disk goes with it.
    for (auto visit = m_unsaved.rbegin(); visit != m_unsaved.rend(); ++visit) {
        if (visit->url == url) {
            visit->title = title;
            break;
        }
    }
    run(QSqlDatabase::database(m_connection, false), QStringLiteral("UPDATE pages SET title = ? WHERE url = ?"),
        {notNull(title), url});
}

void VisitStore::remove(const QString &url)
{
    // What the user takes out of the history does not come back with the visits that waited.
    std::erase_if(m_unsaved, [&url](const UnsavedVisit &visit) { return visit.url == url; });
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    run(db, QStringLiteral("DELETE FROM visits WHERE page IN (SELECT id FROM pages WHERE url = ?)"), {url});
    run(db, QStringLiteral("DELETE FROM pages WHERE url = ?"), {url});
    db.commit();
}

void VisitStore::clear(qint64 since)
{
    std::erase_if(m_unsaved, [since](const UnsavedVisit &visit) { return since < 0 || visit.time >= since; });
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    if (since < 0) {
        run(db, QStringLiteral("DELETE FROM visits"));
        run(db, QStringLiteral("DELETE FROM pages"));
    } else {
        run(db, QStringLiteral("DELETE FROM visits WHERE time >= ?"), {since});
        run(db, QStringLiteral("DELETE FROM pages WHERE id NOT IN (SELECT page FROM visits)"));
        // Every page is counted anew: a page's last visit tells nothing of which visits went.
        run(db, QStringLiteral("UPDATE pages SET visits = (SELECT COUNT(*) FROM visits WHERE page = pages.id),"
                               " typed = (SELECT SUM(typed) FROM visits WHERE page = pages.id),"
                               " last_visit = (SELECT MAX(time) FROM visits WHERE page = pages.id)"));
    }
    db.commit();
}

QList<VisitRow> VisitStore::candidates(const QString &typed, int perList) const
{
    const QStringList terms = CompletionTerms(typed);
    if (terms.isEmpty())
        return {};
    // The same test as MatchesTerms, as far as SQL's LIKE (ASCII case only) can tell; the
    // ranking checks each candidate again.
    QStringList conditions;
    QVariantList values;
    for (const QString &term : terms) {
        conditions << QStringLiteral("(address LIKE ? ESCAPE '\\' OR title LIKE ? ESCAPE '\\'"
                                     " OR title LIKE ? ESCAPE '\\')");
        const QString escaped = likeEscaped(term);
        values << QStringLiteral("%%1%").arg(escaped) << QStringLiteral("%1%").arg(escaped)
               << QStringLiteral("% %1%").arg(escaped);
    }
    const QString where = conditions.join(QStringLiteral(" AND "));
    const QString list = QStringLiteral("SELECT url, title, visits, typed, last_visit FROM pages WHERE %1"
                                        " ORDER BY %2 DESC LIMIT %3")
                             .arg(where);
    const QString sql = QStringLiteral("SELECT * FROM (%1) UNION SELECT * FROM (%2)")
                            .arg(list.arg(QStringLiteral("last_visit")).arg(perList),
                                 list.arg(QStringLiteral("visits")).arg(perList));
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false), sql, values + values);
    QList<VisitRow> rows;
    while (query.next()) {
        rows << VisitRow{query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                         query.value(3).toInt(), query.value(4).toLongLong()};
    }
    return rows;
}

int VisitStore::pageCount() const
{
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false), QStringLiteral("SELECT count(*) FROM pages"));
    return query.next() ? query.value(0).toInt() : 0;
}

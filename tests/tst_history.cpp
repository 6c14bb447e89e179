// The history's pure parts and its store: completion ranking, the visits database (in memory,
// and on disk when damaged), the window-state file and the choice of start.

#include "history/completionranking.h"
#include "history/startchoice.h"
#include "history/visitstore.h"
#include "history/windowstate.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed clock, counted in the seconds that Day also uses, passed to every ranking and store call
// so page ages never depend on when the test runs.
constexpr qint64 Now = 1'800'000'000;
constexpr qint64 Day = 24 * 60 * 60;

// Keeps the rows' order, so comparing these lists checks the ranking order as well as the set.
QStringList urls(const QList<VisitRow> &rows)
{
    QStringList list;
    for (const VisitRow &row : rows)
        list << row.url;
    return list;
}

// Two windows, the second current, with a non-ASCII address and a title holding quotes so encoding
// must escape them. The rejection rows edit substrings of its encoding, so changing its values can
// trip their Q_ASSERT.
WindowState twoWindows()
{
    WindowState state;
    state.restored = true;
    state.earlyEnds = 1;
    state.current = 2;
    state.windows = {SavedWindow{1, QStringLiteral("https://a.test/"), 2,
                                 {SavedBulb{1, QStringLiteral("https://a.test/"), QStringLiteral("A"), 3, 0},
                                  SavedBulb{2, QStringLiteral("https://a.test/b"), QString(), 5, 0}}},
                     SavedWindow{2, QStringLiteral("https://c.test/é"), 1,
                                 {SavedBulb{1, QStringLiteral("https://c.test/é"), QStringLiteral("Ç \"q\""), 1, 0}}}};
    return state;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void ranking_data();
    void ranking();
    void storeAnswersLikeRanking_data();
    void storeAnswersLikeRanking();
    void storeCountsVisitsAndTitles();
    void storeRemovesAndClears();
    void unreadableDatabaseIsSetAside_data();
    void unreadableDatabaseIsSetAside();
    void foreignDatabaseIsSetAside_data();
    void foreignDatabaseIsSetAside();
    void journalIsWriteAheadLog();
    void visitsWaitForTheDisk();
    void stateRoundTrip();
    void longStateKeepsTheNewestWindows_data();
    void longStateKeepsTheNewestWindows();
    void stateRejected_data();
    void stateRejected();
    void startChoice_data();
    void startChoice();
};

// Pages offered for typed text: matched in the address or at the start of a title word, best
// first: visited often and lately, then typed before.
void TestHistory::ranking_data()
{
    // Each row gives the visited pages, the typed text and the addresses expected back, best
    // first.
    QTest::addColumn<QList<VisitRow>>("rows");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    const VisitRow snow{QStringLiteral("https://www.snow.test/flakes"), QStringLiteral("Falling Snow"), 1, 0, Now};
    const VisitRow sled{QStringLiteral("http://sled.test/"), QStringLiteral("Sleds and snowmen"), 1, 0, Now};
    const VisitRow elf{QStringLiteral("https://elf.test/list"), QStringLiteral("Nice list"), 1, 0, Now};
    QTest::newRow("address part") << QList{snow, sled, elf} << "flak" << QStringList{snow.url};
    QTest::newRow("scheme and www are no part of it") << QList{snow, sled, elf} << "https" << QStringList{};
    // Typed text loses them the same way, leaving "snow.t", which is part of the first address.
    QTest::newRow("typed with scheme and www") << QList{snow, sled, elf} << "https://www.snow.t" << QStringList{snow.url};
    QTest::newRow("title word start") << QList{snow, sled, elf} << "Falling" << QStringList{snow.url};
    // Title matches count only from the start of a word, and "alling" sits inside "Falling".
    QTest::newRow("not inside a title word") << QList{snow, sled, elf} << "alling" << QStringList{};
    QTest::newRow("case ignored") << QList{snow, sled, elf} << "NICE" << QStringList{elf.url};
    // "sled" is in the sled page's address and "snowm" starts "snowmen" in its title; the other
    // pages have no "sled" anywhere.
    QTest::newRow("every word must match") << QList{snow, sled, elf} << "sled snowm" << QStringList{sled.url};
    QTest::newRow("a word that matches nothing") << QList{snow, sled, elf} << "sled reindeer" << QStringList{};
    // Spaces alone hold no word, so nothing is offered.
    QTest::newRow("blank") << QList{snow, sled, elf} << "  " << QStringList{};

    // A page with no title, its address built from the name and its last visit age seconds before
    // Now.
    const auto page = [](const char *name, int visits, int typed, qint64 age) {
        return VisitRow{QStringLiteral("https://%1.test/").arg(QLatin1String(name)), QString(), visits, typed,
                        Now - age};
    };
    QTest::newRow("more visits first")
        << QList{page("tree-a", 2, 0, 0), page("tree-b", 5, 0, 0)} << "tree" << QStringList{"https://tree-b.test/", "https://tree-a.test/"};
    // One visit a day old must outrank five visits 400 days old, so the score weighs recency and
    // not the count alone.
    QTest::newRow("today beats five times as often last year")
        << QList{page("tree-old", 5, 0, 400 * Day), page("tree-new", 1, 0, Day)} << "tree"
        << QStringList{"https://tree-new.test/", "https://tree-old.test/"};
    // Same visits and age: the page typed into the address box before comes first.
    QTest::newRow("equal score: typed before first")
        << QList{page("tree-a", 2, 0, 0), page("tree-b", 2, 1, 0)} << "tree" << QStringList{"https://tree-b.test/", "https://tree-a.test/"};
    // Same visits and typed count: the later visit wins, here one day old against two.
    QTest::newRow("then the latest")
        << QList{page("tree-a", 2, 0, 2 * Day), page("tree-b", 2, 0, Day)} << "tree"
        << QStringList{"https://tree-b.test/", "https://tree-a.test/"};

    // Twelve pages where page i has i visits, all at Now, so only the visit count orders them.
    QList<VisitRow> many;
    QStringList best;
    for (int i = 1; i <= 12; ++i)
        many << page(QByteArray("tree-" + QByteArray::number(i)).constData(), i, 0, 0);
    // The expected list runs from tree-12 downwards for MaxCompletions entries; with eight, as the
    // row's name says, tree-12 to tree-5.
    for (int i = 12; i > 12 - MaxCompletions; --i)
        best << QStringLiteral("https://tree-%1.test/").arg(i);
    QTest::newRow("at most eight") << many << "tree" << best;
}

void TestHistory::ranking()
{
    QFETCH(QList<VisitRow>, rows);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QCOMPARE(urls(RankCompletions(rows, typed, Now)), expected);
}

// The store's candidates hold what the ranking picks from all pages, the SQL wildcards taken
// literally.
void TestHistory::storeAnswersLikeRanking_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("address") << "snow";
    QTest::newRow("title word") << "ginger";
    QTest::newRow("two words") << "cookie bake";
    QTest::newRow("percent is a character") << "100%";
    QTest::newRow("underscore is a character") << "a_b";
    QTest::newRow("nothing") << "reindeer";
}

void TestHistory::storeAnswersLikeRanking()
{
    QFETCH(QString, typed);
    // An SQLite database in memory under its own connection name, so each store starts new and
    // empty.
    VisitStore store(QStringLiteral("answers"), QStringLiteral(":memory:"));
    QCOMPARE(store.open(), VisitStore::Opened::Fresh);
    const QList<VisitRow> pages{
        {QStringLiteral("https://snow.test/"), QStringLiteral("Snow"), 3, 0, Now},
        {QStringLiteral("https://cookies.test/bake"), QStringLiteral("Gingerbread cookies"), 1, 1, Now - Day},
        {QStringLiteral("https://sale.test/100%25"), QStringLiteral("100% off"), 1, 0, Now},
        {QStringLiteral("https://x.test/a_b"), QString(), 1, 0, Now},
        {QStringLiteral("https://x.test/aXb"), QStringLiteral("snowy"), 2, 0, Now},
    };
    // Each page's visit count is replayed as separate visits, the first "typed" of them marked
    // typed, so the store ends with the same counts as the row.
    for (const VisitRow &page : pages) {
        for (int i = 0; i < page.visits; ++i)
            store.recordVisit(page.url, page.title, page.lastVisit, i < page.typed);
    }
    // Ranking the store's candidates (up to 50) must give the same list as ranking every page, so
    // the store's filter may leave out no page the ranking would pick, even when the text holds
    // '%' or '_'.
    QCOMPARE(RankCompletions(store.candidates(typed, 50), typed, Now), RankCompletions(pages, typed, Now));
}

void TestHistory::storeCountsVisitsAndTitles()
{
    VisitStore store(QStringLiteral("counts"), QStringLiteral(":memory:"));
    QCOMPARE(store.open(), VisitStore::Opened::Fresh);
    const QString url = QStringLiteral("https://elf.test/");
    store.recordVisit(url, QStringLiteral("Elves"), Now - Day, true);
    // A visit with no title keeps the one already known; the page becomes 2 visits, 1 typed, last
    // visited at Now.
    store.recordVisit(url, QString(), Now, false);
    QCOMPARE(store.candidates(QStringLiteral("elf"), 8),
             (QList<VisitRow>{{url, QStringLiteral("Elves"), 2, 1, Now}}));
    // setTitle replaces the title, and its words are matched from then on.
    store.setTitle(url, QStringLiteral("Elf workshop"));
    QCOMPARE(store.candidates(QStringLiteral("workshop"), 8).value(0).title, QStringLiteral("Elf workshop"));
    // Both visits belong to the one page.
    QCOMPARE(store.pageCount(), 1);
}

void TestHistory::storeRemovesAndClears()
{
    VisitStore store(QStringLiteral("removes"), QStringLiteral(":memory:"));
    store.open();
    store.recordVisit(QStringLiteral("https://a.test/"), QString(), Now, false);
    store.recordVisit(QStringLiteral("https://b.test/"), QString(), Now, false);
    // Removing a page takes it out of the candidates.
    store.remove(QStringLiteral("https://a.test/"));
    QCOMPARE(urls(store.candidates(QStringLiteral("test"), 8)), QStringList{"https://b.test/"});
    // Its visits went with it: a new visit counts from one.
    store.recordVisit(QStringLiteral("https://a.test/"), QString(), Now, false);
    QCOMPARE(store.candidates(QStringLiteral("a.test"), 8).value(0).visits, 1);
    // Clearing since a time keeps the older visits, counted anew.
    store.recordVisit(QStringLiteral("https://b.test/"), QString(), Now - Day, true);
    // Clearing from half a day ago removes every later visit: a, visited only at Now, goes
    // entirely, and b keeps its day-old visit, so it counts 1 visit, 1 typed, last at Now - Day.
    store.clear(Now - Day / 2);
    QCOMPARE(store.candidates(QStringLiteral("test"), 8),
             (QList<VisitRow>{{QStringLiteral("https://b.test/"), QString(), 1, 1, Now - Day}}));
    // With no time given, clear removes every page.
    store.clear();
    QCOMPARE(store.pageCount(), 0);
}

// A database that cannot be read is kept under another name, with its log, and a new one
// takes its place; the visits go on being recorded.
void TestHistory::unreadableDatabaseIsSetAside_data()
{
    // contents, when not empty, overwrites the file; laterVersion, when not 0, marks the database
    // with that schema version.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("laterVersion");
    QTest::newRow("not a database") << QByteArray("Dear Santa, ").repeated(400) << 0;
    // No contents and no version: the file is cut to half its size instead.
    QTest::newRow("cut short") << QByteArray() << 0;
    // The file stays whole but says it was written by a schema newer than this store knows.
    QTest::newRow("from a later version") << QByteArray() << VisitStore::SchemaVersion + 1;
}

void TestHistory::unreadableDatabaseIsSetAside()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, laterVersion);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    {
        VisitStore written(QStringLiteral("written"), path);
        QCOMPARE(written.open(), VisitStore::Opened::Fresh);
        for (int i = 0; i < 200; ++i)
            written.recordVisit(QStringLiteral("https://page%1.test/").arg(i), QStringLiteral("Page"), Now, false);
        if (laterVersion != 0)
            QSqlQuery(QSqlDatabase::database(QStringLiteral("written"))).exec(QStringLiteral("PRAGMA user_version=%1").arg(laterVersion));
    }
    QFile file(path);
    if (!contents.isEmpty()) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    } else if (laterVersion == 0) {
        QVERIFY(file.resize(file.size() / 2));
    }
    file.close();

    VisitStore store(QStringLiteral("reopened"), path);
    // Opening reports the database as set aside, not as a failure.
    QCOMPARE(store.open(), VisitStore::Opened::SetAside);
    QVERIFY(QFile::exists(store.setAsideName()));
    // The kept copy lies in the same folder as the database.
    QCOMPARE(QFileInfo(store.setAsideName()).dir(), QFileInfo(path).dir());
    // The new database starts empty and takes visits at once.
    QCOMPARE(store.pageCount(), 0);
    store.recordVisit(QStringLiteral("https://new.test/"), QString(), Now, false);
    QCOMPARE(store.pageCount(), 1);
}

// A database of another program is never written into: it is kept as a damaged one is, as it
// was, and a history of our own started.
void TestHistory::foreignDatabaseIsSetAside_data()
{
    QTest::addColumn<QStringList>("statements");
    // The pages table the rows call ours; with it, only the extra table or the foreign version
    // marks the database as not the store's own.
    const QString ours = QStringLiteral("CREATE TABLE pages (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE,"
                                        " address TEXT NOT NULL, title TEXT NOT NULL DEFAULT '',"
                                        " visits INTEGER NOT NULL, typed INTEGER NOT NULL, last_visit INTEGER NOT NULL)");
    QTest::newRow("a pages table of its own")
        << QStringList{"CREATE TABLE pages (id INTEGER PRIMARY KEY, name TEXT, body BLOB)",
                       "INSERT INTO pages (name) VALUES ('chapter one')"};
    QTest::newRow("tables of its own") << QStringList{"CREATE TABLE notes (text TEXT)",
                                                      "INSERT INTO notes VALUES ('milk')"};
    QTest::newRow("our tables and one more") << QStringList{ours, "CREATE TABLE notes (text TEXT)"};
    // The same table, with user_version -7 in place of the store's own.
    QTest::newRow("a version of its own") << QStringList{ours, "PRAGMA user_version=-7"};
}

void TestHistory::foreignDatabaseIsSetAside()
{
    QFETCH(QStringList, statements);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    QStringList before;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &statement : statements)
            QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
        before = db.tables();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    // The bytes are read before the store opens, so the kept copy can be compared byte for byte.
    const QByteArray bytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    VisitStore store(QStringLiteral("ours"), path);
    // A foreign database is reported apart from a damaged one, yet the store still records into a
    // history of its own.
    QCOMPARE(store.open(), VisitStore::Opened::Foreign);
    QVERIFY(store.recordVisit(QStringLiteral("https://new.test/"), QString(), Now, false));
    QCOMPARE(store.pageCount(), 1);
    QFile kept(store.setAsideName());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The kept file is exactly what was there: nothing was written into it.
    QCOMPARE(kept.readAll(), bytes);
}

// The database keeps its log ahead of it (WAL), as the file's own header says; a database that
// cannot have one (in memory) is used all the same.
void TestHistory::journalIsWriteAheadLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    // The first open creates the file and the second finds it; both must end with WAL switched on.
    for (const auto opened : {VisitStore::Opened::Fresh, VisitStore::Opened::Existing}) {
        VisitStore store(QStringLiteral("wal"), path);
        QCOMPARE(store.open(), opened);
        QVERIFY(store.walOn());
        QVERIFY(store.recordVisit(QStringLiteral("https://a.test/"), QString(), Now, false));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Bytes 18 and 19 are the file format's write and read versions: 2 for WAL, 1 for a journal.
    QCOMPARE(file.read(20).mid(18), QByteArray("\x02\x02", 2));

    VisitStore memory(QStringLiteral("memory"), QStringLiteral(":memory:"));
    QCOMPARE(memory.open(), VisitStore::Opened::Fresh);
    // An in-memory database reports no WAL, yet still records.
    QVERIFY(!memory.walOn());
    QVERIFY(memory.recordVisit(QStringLiteral("https://a.test/"), QString(), Now, false));
}

// Visits the database cannot take (its disk is full) wait in memory, the oldest going past the
// limit, and are all written, in order, once it takes them again.
void TestHistory::visitsWaitForTheDisk()
{
    QTemporaryDir dir;
    VisitStore store(QStringLiteral("full"), dir.filePath(QStringLiteral("history.sqlite")));
    QCOMPARE(store.open(), VisitStore::Opened::Fresh);
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("full"));
    // The database's current size in pages.
    const auto pages = [&db] {
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA page_count"));
        return query.next() ? query.value(0).toInt() : 0;
    };
    // The file may grow no further.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages()));
    const QString padding(500, QLatin1Char('x'));
    int written = 0;
    // Fills the database until a visit cannot be written; that visit is kept in memory, so exactly
    // one is unsaved.
    while (store.recordVisit(QStringLiteral("https://page%1.test/").arg(written), padding, Now + written, false))
        ++written;
    QCOMPARE(store.unsavedCount(), 1);
    // The store names the cause of its last failed write.
    QCOMPARE(store.writeErrorText(), QStringLiteral("the disk is full"));
    // Each further visit joins the waiting ones and recordVisit reports false: four in all.
    QVERIFY(!store.recordVisit(QStringLiteral("https://later.test/"), QString(), Now, true));
    QVERIFY(!store.recordVisit(QStringLiteral("https://removed.test/"), QString(), Now, true));
    QVERIFY(!store.recordVisit(QStringLiteral("https://cleared.test/"), QString(), Now + Day, true));
    QCOMPARE(store.unsavedCount(), 4);
    // A title set for a waiting visit goes with it when it is written.
    store.setTitle(QStringLiteral("https://later.test/"), QStringLiteral("Later"));
    // What the user takes out of the history meanwhile stays out.
    store.remove(QStringLiteral("https://removed.test/"));
    // Clearing from Now + Day takes out the visit dated exactly then, so a clear includes its own
    // start; with removed.test gone as well, four waiting visits become two.
    store.clear(Now + Day);
    QCOMPARE(store.unsavedCount(), 2);

    // With room again, writeUnsaved writes every waiting visit: the first that failed and
    // later.test, two pages beyond those already written.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count=1000000"));
    QVERIFY(store.writeUnsaved());
    QCOMPARE(store.unsavedCount(), 0);
    QCOMPARE(store.pageCount(), written + 2);
    // later.test arrives with its title, one visit and one typed.
    QCOMPARE(store.candidates(QStringLiteral("later"), 8),
             (QList<VisitRow>{{QStringLiteral("https://later.test/"), QStringLiteral("Later"), 1, 1, Now}}));

    // The file is capped at its new size and filled again; the first visit that fails starts a new
    // wait.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages()));
    int more = 0;
    while (store.recordVisit(QStringLiteral("https://more%1.test/").arg(more), padding, Now, false))
        ++more;
    // MaxUnsavedVisits + 5 more failures overflow the limit; the oldest go, leaving exactly
    // MaxUnsavedVisits waiting.
    for (qsizetype i = 0; i < VisitStore::MaxUnsavedVisits + 5; ++i)
        store.recordVisit(QStringLiteral("https://more%1.test/").arg(++more), padding, Now, false);
    QCOMPARE(store.unsavedCount(), VisitStore::MaxUnsavedVisits);
}

void TestHistory::stateRoundTrip()
{
    const WindowState state = twoWindows();
    // Encoding then decoding gives back an equal state, for two windows and for an empty one.
    QCOMPARE(DecodeWindowState(EncodeWindowState(state)), std::optional(state));
    QCOMPARE(DecodeWindowState(EncodeWindowState(WindowState{})), std::optional(WindowState{}));
}

// A file of more windows than a start brings back gives the newest, numbered from 1, and says
// how many it left out; window numbers beyond 16 bits are no reason to refuse the file.
void TestHistory::longStateKeepsTheNewestWindows_data()
{
    // count windows are written, current names the current window's number, and currentKept is its
    // expected number after renumbering.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("currentKept");
    // The current number falls by the count dropped: 39500 of 40000 becoming 500 means 39000 were
    // dropped, while 1000 windows lose none and window 3 stays 3.
    QTest::newRow("32767 windows, the last current") << 32767 << 32767 << 1000;
    // When the first window was current, the row expects window 1 to be current after the cut.
    QTest::newRow("32767 windows, the first current") << 32767 << 1 << 1;
    QTest::newRow("40000 windows") << 40000 << 39500 << 500;
    QTest::newRow("1000 windows") << 1000 << 3 << 3;
}

void TestHistory::longStateKeepsTheNewestWindows()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, currentKept);
    // Written by hand: the encoder itself counts windows in 16 bits.
    QByteArray data = R"({"version":1,"clean":false,"restored":false,"settled":true,"earlyEnds":0,"current":)"
        + QByteArray::number(current) + R"(,"windows":[)";
    for (int n = 1; n <= count; ++n) {
        data += R"({"number":)" + QByteArray::number(n) + R"(,"address":"https://w)" + QByteArray::number(n)
            + R"(.test/","lastBulb":0,"bulbs":[]})" + (n < count ? "," : "");
    }
    data += "]}";

    // Starts at -1 so a decoder that never sets it shows up.
    qsizetype dropped = -1;
    const std::optional<WindowState> state = DecodeWindowState(data, &dropped);
    QVERIFY(state);
    QCOMPARE(dropped, count - qMin<qsizetype>(count, MaxRestoredWindows));
    QCOMPARE(state->windows.size(), qMin<qsizetype>(count, MaxRestoredWindows));
    QCOMPARE(state->windows.first().number, 1);
    // The first kept window is the one just after those dropped.
    QCOMPARE(state->windows.first().address, QStringLiteral("https://w%1.test/").arg(dropped + 1));
    // Numbers run from 1 to the kept count without gaps.
    QCOMPARE(state->windows.last().number, state->windows.size());
    QCOMPARE(state->windows.last().address, QStringLiteral("https://w%1.test/").arg(count));
    QCOMPARE(state->current, currentKept);
}

// A file that is not a whole, consistent state is not brought back at all.
void TestHistory::stateRejected_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = EncodeWindowState(twoWindows());
    // Replaces one piece of the good encoding; the assertion makes sure the piece is there, so no
    // row can come out identical to the good file.
    const auto edited = [&good](const char *from, const char *to) {
        QByteArray data = good;
        Q_ASSERT(data.contains(from));
        return data.replace(from, to);
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << good.left(good.size() / 2);
    // Only format version 1 is read.
    QTest::newRow("later format") << edited("\"version\":1", "\"version\":2");
    // Windows numbered 1 and then 3 break the run 1, 2.
    QTest::newRow("window numbers out of order") << edited("\"number\":2", "\"number\":3");
    // The current number must name a window that is present.
    QTest::newRow("current window missing") << edited("\"current\":2", "\"current\":3");
    QTest::newRow("colour beyond five") << edited("\"color\":5", "\"color\":6");
    QTest::newRow("side beyond the left") << edited("\"side\":0", "\"side\":4");
    QTest::newRow("position zero") << edited("\"position\":2", "\"position\":0");
    QTest::newRow("fractional position") << edited("\"position\":2", "\"position\":1.5");
    QTest::newRow("address not text") << edited("\"address\":\"https://a.test/\"", "\"address\":7");
    QTest::newRow("clean not a flag") << edited("\"clean\":false", "\"clean\":0");
    // Numbers outside every integer type must be refused, not converted.
    QTest::newRow("count beyond every integer") << edited("\"earlyEnds\":1", "\"earlyEnds\":1.3e36");
    QTest::newRow("count below every integer") << edited("\"earlyEnds\":1", "\"earlyEnds\":-1e300");
    // 32768 is one past the largest signed 16-bit value.
    QTest::newRow("last bulb beyond 16 bits") << edited("\"lastBulb\":2", "\"lastBulb\":32768");
}

void TestHistory::stateRejected()
{
    QFETCH(QByteArray, data);
    QVERIFY(!DecodeWindowState(data));
}

void TestHistory::startChoice_data()
{
    QTest::addColumn<std::optional<WindowState>>("previous");
    QTest::addColumn<bool>("restoreAlways");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<int>("earlyEnds");
    QTest::addColumn<QString>("message");

    // The messages shown after a restore that follows a crash and after a refused one.
    const QString restored = QStringLiteral("Windows restored after an unexpected end");
    const QString refused = QStringLiteral(
        "Windows not restored: the last 2 starts that restored them ended unexpectedly within a minute");
    // Builds a previous two-window state: clean for a normal end, wasRestored for a run that had
    // brought windows back, and settled, as the rows use it, to tell a run that ended early from
    // one that did not.
    const auto state = [](bool clean, bool wasRestored, bool settled, int earlyEnds) {
        WindowState s = twoWindows();
        s.clean = clean;
        s.restored = wasRestored;
        s.settled = settled;
        s.earlyEnds = earlyEnds;
        return std::optional(s);
    };
    // With no previous state, or one without windows, there is nothing to restore and nothing to
    // say.
    QTest::newRow("first start") << std::optional<WindowState>() << false << false << 0 << QString();
    QTest::newRow("first start, restore always") << std::optional<WindowState>() << true << false << 0 << QString();
    QTest::newRow("no windows") << std::optional(WindowState{}) << false << false << 0 << QString();
    // After a clean end windows come back only when the user asks to restore always, and silently.
    QTest::newRow("normal end") << state(true, false, true, 0) << false << false << 0 << QString();
    QTest::newRow("normal end, restore always") << state(true, true, false, 1) << true << true << 0 << QString();
    // A crash restores with a message and sets the early-end count to 0.
    QTest::newRow("crash") << state(false, false, false, 0) << false << true << 0 << restored;
    QTest::newRow("crash after a long restored run") << state(false, true, true, 1) << false << true << 0 << restored;
    // A restored run that ended unsettled counts one early end and still restores.
    QTest::newRow("first restored start ended at once") << state(false, true, false, 0) << false << true << 1 << restored;
    // A second such run in a row is refused, and restoring always does not override it; the count
    // goes back to 0.
    QTest::newRow("second restored start ended at once") << state(false, true, false, 1) << false << false << 0 << refused;
    QTest::newRow("second, restore always") << state(false, true, false, 1) << true << false << 0 << refused;
}

void TestHistory::startChoice()
{
    QFETCH(std::optional<WindowState>, previous);
    QFETCH(bool, restoreAlways);
    const StartChoice choice = ChooseStart(previous, restoreAlways);
    QTEST(choice.restore, "restore");
    QTEST(choice.earlyEnds, "earlyEnds");
    QTEST(choice.message, "message");
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, enough for the SQL driver and the state coding
// without a display.
QTEST_GUILESS_MAIN(TestHistory)

#include "tst_history.moc"

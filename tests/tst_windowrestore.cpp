// Windows brought back from their saved state, on fake browser instances: their numbers, bulbs
// and current window, the pages of background windows loaded only once selected, and no bulb
// or visit for a page brought back.

#include "fakeplatform.h"
#include "history/historythread.h"
#include "history/visitstore.h"
#include "history/windowrestore.h"
#include "history/windowsession.h"
#include "browser/browserwindowset.h"
#include "music/musicbox.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "window/formmain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A main window on fake browsers with the history attached and its state kept in a file.
struct SessionFixture
{
    explicit SessionFixture(const QString &folder) : history(folder + QStringLiteral("/history.sqlite"))
    {
        platform.random.values = {0.1, 0.5, 0.9};
        platform.settings.save(SettingsAppName, QStringLiteral("Music"), QStringLiteral("Playing"), QStringLiteral("0"));
        form = std::make_unique<FormMain>(platform.platform, QStringLiteral("http://maker.test"));
        form->attachHistory(history);
        session = std::make_unique<WindowSession>(form->browserWindows(), history, folder + QStringLiteral("/windows.json"));
        history.start();
        form->DoInit();
    }
    ~SessionFixture() { history.finish(); }

    BrowserWindowSet &windows() const { return form->browserWindows(); }
    FakeBrowser *browser(qint16 index) const { return platform.browsers.created.value(index - 1); }
    // A page arrives in a window as the engine reports it.
    void visit(qint16 index, const QString &url, const QString &title) const
    {
        emit browser(index)->BeforeNavigate(NavigationRequest{url});
        emit browser(index)->TitleChange(title);
        emit browser(index)->PageLoaded(url);
        emit browser(index)->NavigateComplete(url);
        emit browser(index)->ProgressChange(BrowserControl::ProgressFinished, 100);
    }
    QStringList navigations(qint16 index) const
    {
        return browser(index)->calls.filter(QStringLiteral("Navigate"));
    }

    FakePlatform platform;
    HistoryThread history;
    std::unique_ptr<FormMain> form;
    std::unique_ptr<WindowSession> session;
};

QStringList visitedPages(const QString &folder)
{
    VisitStore store(QStringLiteral("reader"), folder + QStringLiteral("/history.sqlite"));
    store.open();
    QStringList urls;
    for (const VisitRow &row : store.candidates(QStringLiteral("test"), 100))
        urls << row.url;
    urls.sort();
    return urls;
}

// Two windows on their own pages, the second current.
WindowState browsedState(const QString &folder)
{
    SessionFixture before(folder);
    before.visit(1, QStringLiteral("https://one.test/a"), QStringLiteral("One A"));
    before.visit(1, QStringLiteral("https://one.test/b"), QStringLiteral("One B"));
    before.visit(1, QStringLiteral("https://one.test/c"), QStringLiteral("One C"));
    bool processed = false;
    before.windows().NewWindow(NavigationRequest{QStringLiteral("https://two.test/a")}, &processed);
    before.visit(2, QStringLiteral("https://two.test/a"), QStringLiteral("Two A"));
    return before.session->snapshot();
}

} // namespace

class TestWindowRestore : public QObject
{
    Q_OBJECT
private slots:
    void windowsComeBackAsTheyWere();
    void backgroundWindowLoadsWhenSelected();
    void backgroundWindowIsMadeWhenSelected();
    void broughtBackPageIsNoNavigation();
    void stateIsWrittenAndMarkedClean();
    void restoredAddressesAreChecked_data();
    void restoredAddressesAreChecked();
    void startIsCountedBeforeTheRestore();
    void windowsAreBoundedBySixteenBits();
    void restoreNotes_data();
    void restoreNotes();
};

void TestWindowRestore::windowsComeBackAsTheyWere()
{
    QTemporaryDir dir;
    const WindowState state = browsedState(dir.path());
    QCOMPARE(state.current, 2);
    QCOMPARE(state.windows.size(), 2);
    QCOMPARE(state.windows[0].address, QStringLiteral("https://one.test/c"));
    QCOMPARE(state.windows[0].lastBulb, 3);
    QCOMPARE(state.windows[0].bulbs.size(), 3);

    QTemporaryDir after;
    SessionFixture f(after.path());
    f.session->restore(state, 0);
    QCOMPARE(f.windows().gWindowSlots(), 2);
    QCOMPARE(f.windows().gCurBrowser(), 2);
    QCOMPARE(f.form->ListBrowsers->currentItem()->text(), QStringLiteral("2"));
    QCOMPARE(f.form->EditUrl->text(), QStringLiteral("https://two.test/a"));
    // Every bulb as it was: the snapshot of the restored windows is the state they came from,
    // apart from what this run says of itself.
    WindowState again = f.session->snapshot();
    again.restored = state.restored;
    again.earlyEnds = state.earlyEnds;
    QCOMPARE(QString::fromUtf8(EncodeWindowState(again)).split(u','), QString::fromUtf8(EncodeWindowState(state)).split(u','));
    // The current window's page loads; the first window's waits.
    QCOMPARE(f.navigations(2), QStringList{"Navigate https://two.test/a"});
    QCOMPARE(f.navigations(1), QStringList{});
}

void TestWindowRestore::backgroundWindowLoadsWhenSelected()
{
    QTemporaryDir dir;
    const WindowState state = browsedState(dir.path());
    QTemporaryDir after;
    SessionFixture f(after.path());
    f.session->restore(state, 0);
    f.windows().SelectBrowserWindow(1);
    QCOMPARE(f.navigations(1), QStringList{"Navigate https://one.test/c"});
    f.windows().SelectBrowserWindow(2);
    f.windows().SelectBrowserWindow(1);
    QCOMPARE(f.navigations(1).size(), 1);
}

// A background window has no browser instance until it is first selected; then it is made,
// placed and wired like any other, and loads its page.
void TestWindowRestore::backgroundWindowIsMadeWhenSelected()
{
    QTemporaryDir dir;
    WindowState state = browsedState(dir.path());
    state.current = 1;
    QTemporaryDir after;
    SessionFixture f(after.path());
    f.session->restore(state, 0);
    QCOMPARE(f.windows().gWindowSlots(), 2);
    QCOMPARE(f.windows().Browser(2), nullptr);
    QCOMPARE(f.platform.browsers.created.size(), 1);
    QCOMPARE(f.form->ListBrowsers->count(), 2);

    f.form->ListBrowsers->setCurrentRow(1);
    QCOMPARE(f.windows().gCurBrowser(), 2);
    QCOMPARE(f.platform.browsers.created.size(), 2);
    QCOMPARE(f.browser(2)->geometry(), f.windows().browserArea());
    QCOMPARE(f.navigations(2), QStringList{"Navigate https://two.test/a"});
    // Its events reach the window's record: the page it brings back blinks on its last bulb.
    emit f.browser(2)->BeforeNavigate(NavigationRequest{QStringLiteral("https://two.test/a")});
    QCOMPARE(f.windows().gBrowserWindows(2).PendingBulbs.value(QStringLiteral("https://two.test/a")),
             std::optional<qint16>(1));
}

// The load that brings a page back lights its last bulb, not a new one, and is no visit; the
// next navigation of the window is a navigation again.
void TestWindowRestore::broughtBackPageIsNoNavigation()
{
    QTemporaryDir dir;
    const WindowState state = browsedState(dir.path());
    QTemporaryDir after;
    SessionFixture f(after.path());
    f.session->restore(state, 0);
    const BrowserWindow &two = f.windows().gBrowserWindows(2);
    emit f.browser(2)->BeforeNavigate(NavigationRequest{QStringLiteral("https://two.test/a")});
    QCOMPARE(two.LastBulb, 1);
    QCOMPARE(two.PendingBulbs.value(QStringLiteral("https://two.test/a")), std::optional<qint16>(1));
    emit f.browser(2)->PageLoaded(QStringLiteral("https://two.test/a"));
    emit f.browser(2)->ProgressChange(BrowserControl::ProgressFinished, 100);

    f.visit(2, QStringLiteral("https://two.test/b"), QStringLiteral("Two B"));
    QCOMPARE(two.LastBulb, 2);
    f.history.finish();
    QCOMPARE(visitedPages(after.path()), QStringList{"https://two.test/b"});
}

// Written after a page arrives, at most once a second, and marked clean at a normal end.
void TestWindowRestore::stateIsWrittenAndMarkedClean()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("windows.json"));
    SessionFixture f(dir.path());
    f.session->begin(true, 1);
    f.history.finish();
    QCOMPARE(ReadWindowState(path)->windows.size(), 1);
    QVERIFY(!ReadWindowState(path)->clean);

    f.visit(1, QStringLiteral("https://one.test/a"), QStringLiteral("One A"));
    f.visit(1, QStringLiteral("https://one.test/b"), QStringLiteral("One B"));
    QTRY_COMPARE(ReadWindowState(path)->windows.value(0).address, QStringLiteral("https://one.test/b"));
    const WindowState written = *ReadWindowState(path);
    QCOMPARE(written.restored, true);
    QCOMPARE(written.earlyEnds, 1);
    QCOMPARE(written.windows[0].bulbs.size(), 2);

    f.session->end();
    QVERIFY(ReadWindowState(path)->clean);
}

// The file is outside input: an address a start would not open from the command line comes back
// as a blank window with its bulbs, and the status bar names it.
void TestWindowRestore::restoredAddressesAreChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("script") << "javascript:document.title='ran'" << false;
    QTest::newRow("script in capitals") << "JAVASCRIPT:alert(1)" << false;
    QTest::newRow("data page") << "data:text/html,<script>alert(1)</script>" << false;
    QTest::newRow("relative file") << "file:notes.html" << false;
    QTest::newRow("file") << "file:///home/elf/notes.html" << true;
    QTest::newRow("web page") << "https://two.test/a" << true;
}

void TestWindowRestore::restoredAddressesAreChecked()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    WindowState state = browsedState(dir.path());
    state.windows[1].address = address;
    state.windows[0].address = address;
    QTemporaryDir after;
    SessionFixture f(after.path());
    const QList<qint16> blank = f.session->restore(state, 0);
    QCOMPARE(f.form->EditUrl->text(), opened ? address : QString());
    f.windows().SelectBrowserWindow(1);

    QCOMPARE(blank, opened ? QList<qint16>{} : (QList<qint16>{1, 2}));
    for (qint16 index : {1, 2}) {
        QCOMPARE(f.navigations(index), opened ? QStringList{"Navigate " + address} : QStringList{});
        const auto &bulbs = f.windows().gBrowserWindows(index).Bulbs;
        QCOMPARE(std::count_if(bulbs.cbegin(), bulbs.cend(), [](const BulbLink &link) { return link.InUse; }),
                 state.windows[index - 1].bulbs.size());
        QCOMPARE(f.windows().gBrowserWindows(index).LastBulb, state.windows[index - 1].lastBulb);
    }
    // The next file keeps no trace of the address refused.
    QCOMPARE(f.session->snapshot().windows[1].address, opened ? address : QString());
    QCOMPARE(RestoreNotes(0, blank).isEmpty(), opened);
}

// A restore that brings the program down counts as a start that ended at once: the file says so,
// with the windows, before the first window comes back.
void TestWindowRestore::startIsCountedBeforeTheRestore()
{
    QTemporaryDir dir;
    const WindowState state = browsedState(dir.path());
    QTemporaryDir after;
    SessionFixture f(after.path());
    const QString path = after.filePath(QStringLiteral("windows.json"));
    std::optional<WindowState> onDisk;
    connect(&f.windows(), &BrowserWindowSet::browserCreated, this, [&] {
        if (!onDisk)
            onDisk = ReadWindowState(path);
    });
    f.session->restore(state, 1);
    QVERIFY(onDisk);
    QVERIFY(onDisk->restored);
    QVERIFY(!onDisk->clean);
    QVERIFY(!onDisk->settled);
    QCOMPARE(onDisk->earlyEnds, 1);
    QCOMPARE(onDisk->windows, state.windows);
}

// Window numbers are 16 bits wide: past the last one a page's request for a new window is
// refused with a word, and nothing wraps round.
void TestWindowRestore::windowsAreBoundedBySixteenBits()
{
    QTemporaryDir dir;
    SessionFixture f(dir.path());
    BrowserWindowSet &windows = f.windows();
    while (windows.gWindowSlots() < BrowserWindowSet::MaxWindows)
        QVERIFY(windows.CreateDeferredWindow() != 0);
    QCOMPARE(windows.CreateDeferredWindow(), 0);
    QCOMPARE(windows.CreateBrowserWindow(), 0);
    const qsizetype browsers = f.platform.browsers.created.size();
    bool processed = false;
    windows.NewWindow(NavigationRequest{QStringLiteral("https://one-more.test/")}, &processed);
    QVERIFY(processed);
    QCOMPARE(windows.gWindowSlots(), BrowserWindowSet::MaxWindows);
    QCOMPARE(windows.gCurBrowser(), 1);
    QCOMPARE(f.platform.browsers.created.size(), browsers);
    QCOMPARE(f.navigations(1), QStringList{});
    QCOMPARE(f.form->gCurStatusBarText(),
             QStringLiteral("No more browser windows can be opened: there are 32767 already"));
}

void TestWindowRestore::restoreNotes_data()
{
    QTest::addColumn<qsizetype>("dropped");
    QTest::addColumn<QList<qint16>>("blank");
    QTest::addColumn<QString>("notes");
    QTest::newRow("nothing to say") << qsizetype(0) << QList<qint16>{} << "";
    QTest::newRow("windows left out") << qsizetype(39000) << QList<qint16>{} << "the 39000 oldest windows were left out";
    QTest::newRow("both") << qsizetype(5) << QList<qint16>{2, 7}
                          << "the 5 oldest windows were left out; not opened again, as their addresses are neither "
                             "web pages nor files: windows 2, 7";
    QList<qint16> many;
    for (qint16 n = 1; n <= 12; ++n)
        many << n;
    QTest::newRow("many blank") << qsizetype(0) << many
                                << "not opened again, as their addresses are neither web pages nor files: windows 1, 2, 3, "
                                   "4, 5, 6, 7, 8, 9, 10, 2 more";
}

void TestWindowRestore::restoreNotes()
{
    QFETCH(qsizetype, dropped);
    QFETCH(QList<qint16>, blank);
    QFETCH(QString, notes);
    QCOMPARE(RestoreNotes(dropped, blank), notes);
}

QTEST_MAIN(TestWindowRestore)

#include "tst_windowrestore.moc"

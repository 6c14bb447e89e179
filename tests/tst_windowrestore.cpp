// Windows brought back from their saved state, on fake browser instances: their numbers, bulbs
// and current window, the pages of background windows loaded only once selected, and no bulb
// or visit for a page brought back.

#include "fakeplatform.h"
#include "history/historythread.h"
#include "history/visitstore.h"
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
    f.session->restore(state, f.form->bulbRing());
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
    f.session->restore(state, f.form->bulbRing());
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
    f.session->restore(state, f.form->bulbRing());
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
    f.session->restore(state, f.form->bulbRing());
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

QTEST_MAIN(TestWindowRestore)

#include "tst_windowrestore.moc"

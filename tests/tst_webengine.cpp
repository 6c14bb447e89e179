/*
 * Drives the whole browser against a local HttpServer through the Browsing fixture. Each test
 * builds the fixture with a lambda that runs during construction, so the pages and files it sets
 * are already in place when the start page loads. Tests then act through the main form's address
 * box, history buttons and window list, or through direct calls. Each wait uses QTRY_* with
 * LoadTimeout until idle(), and then the test checks the form, the window record's bulbs, busy
 * count and pending bulbs, and the server's log of requests. rendererPids reads /proc so that one
 * test can kill the engine's renderer processes.
 */
#include "browser/navigation.h"
#include "bulbcells.h"
#include "cards/sitecards.h"
#include "cards/sitesfile.h"
#include "enginefixture.h"
#include "platform/browsercontrol.h"
#include "platform/pagedialog.h"
#include "shell/paths.h"
#include "widgets/lightcontrol.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>


// Each slot builds its own Browsing and server, so no scenario reuses another's browser or pages.
class TestWebEngine : public QObject
{
    Q_OBJECT
private slots:
    void startPageAfterWindowShown();
    void addressBoxEnter();
    void navigationLightsTheNextBulb();
    void newWindowFromLink();
    void popupWithoutGestureBlocked();
    void backAndForward();
    void slowPageShowsStop();
    void stopAndEscape();
    void framesCountAsNavigations();
    void postedFormPostsAgain();
    void rendererKilled();
    void navigationsThatLoadNothing();
    void bundledMakerSite();
    void storageOutlivesTheProgram();
    void cardFromAnEarlierRun();
    void authenticationAndDialogs();
};

// The start page must be requested only once the main window is visible, and must then fill the
// address box, the title and the first bulb.
void TestWebEngine::startPageAfterWindowShown()
{
    bool shownAtRequest = false;
    std::unique_ptr<Browsing> browsing;
    HttpServer *server = nullptr;
    // browsing is captured by reference and is still null while make_unique runs the fixture's
    // constructor, so the request handler must test it before it reaches the window.
    browsing = std::make_unique<Browsing>([&](HttpServer &s) {
        server = &s;
        // The server is the connection's context, so the handler lives exactly as long as the
        // server it listens to.
        QObject::connect(&s, &HttpServer::requestReceived, &s, [&](const HttpServer::Request &request) {
            if (request.path == "/products/evergleambrowser/startup-10.htm")
                shownAtRequest = browsing && browsing->startup->mainWindow()->isVisible();
        });
    });
    QVERIFY(browsing->ok);
    // Exactly one request must reach the start page; shownAtRequest holds the window's visibility
    // at that moment.
    QTRY_COMPARE_WITH_TIMEOUT(server->requestsFor("/products/evergleambrowser/startup-10.htm").size(), 1, LoadTimeout);
    QVERIFY(shownAtRequest);
    QTRY_VERIFY_WITH_TIMEOUT(browsing->idle(), LoadTimeout);
    QCOMPARE(browsing->form().EditUrl->text(), server->url("/products/evergleambrowser/startup-10.htm"));
    QCOMPARE(browsing->form().windowTitle(), "Start - Evergleam Browser 1996");
    QCOMPARE(browsing->record().Bulb(1).Title, "Start");
}

void TestWebEngine::addressBoxEnter()
{
    Browsing b([](HttpServer &s) { s.setHtml("/two.htm", cornerPage("Two", "<p>Two</p>")); });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // The spy is created after the start page is idle, so it sees only the status texts of the
    // typed navigation.
    QSignalSpy status(b.windows().Browser(1), &BrowserControl::StatusTextChange);
    b.go("/two.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/two.htm").size(), 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/two.htm"));
    // The start page holds bulb 1, so the first typed navigation lights bulb 2 and leaves nothing
    // pending.
    QCOMPARE(b.record().LastBulb, 2);
    QCOMPARE(b.record().PendingBulbs.count(), 0);
    // Once idle, reload takes the place of stop.
    QVERIFY(b.form().ImgReload->isVisible());
    QVERIFY(!b.form().ImgStop->isVisible());
    // The status bar told the user what went on.
    QStringList texts;
    for (const QList<QVariant> &args : status)
        texts << args.value(0).toString();
    // The first and last texts bracket the load: the opening notice when it begins and "Done" when
    // it ends.
    QCOMPARE(texts.first(), "Opening page " + b.server.url("/two.htm") + "...");
    QCOMPARE(texts.last(), "Done");

    // The same page again: the engine's title does not change, and the new bulb has it all the same.
    QCOMPARE(b.record().Bulb(2).Title, "Two");
    b.go("/two.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/two.htm").size(), 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.record().LastBulb, 3);
    QCOMPARE(b.record().Bulb(3).Title, "Two");
}

// On screen, a navigation lights the next position of the ring over the window's background.
void TestWebEngine::navigationLightsTheNextBulb()
{
    Browsing b([](HttpServer &s) { s.setHtml("/two.htm", cornerPage("Two", "<p>Two</p>")); });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    FormMain &form = b.form();
    // Grabs what the form actually painted in a ring position's cell, converted to RGB32 so that
    // it can be compared with the images built from the form's surface.
    const auto onScreen = [&form](qint16 position) {
        return form.grab(BulbCells::cellRect(form, position)).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Before any navigation, position 2 is unlit, so its cell must show the background unchanged.
    QCOMPARE(onScreen(2), form.surface().copy(BulbCells::cellRect(form, 2)));

    b.go("/two.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.record().LastBulb, 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // The start page's bulb and the new one must both be lit, and each painted cell must match
    // what BulbCells composes for that position and cell.
    for (qint16 k : {1, 2}) {
        const int cell = BulbCells::shown(form, k);
        QVERIFY2(cell >= 0 && cell % 2 == 1, qPrintable(QString::number(k))); // a lit bulb
        QCOMPARE(onScreen(k), BulbCells::composed(form, k, cell));
    }
}

void TestWebEngine::newWindowFromLink()
{
    // The start page links to a new window, the new page opens another by script, and the opened
    // page titles itself after its opener if it has one.
    Browsing b([](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Start", "<a id=corner href='/new.htm' target='_blank'>new window</a>"));
        s.setHtml("/new.htm", cornerPage("New", "<button id=corner onclick=\"window.open('/opened.htm')\">open</button>"));
        s.setHtml("/opened.htm", "<title>Opened</title><script>document.title = window.opener ? "
                                 "'Opened by ' + window.opener.document.title : 'No opener'</script>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // The pointer over a link shows its address in the status bar. The pointer moves by a pixel
    // each try, so the page sees a move every time until it takes input.
    QSignalSpy status(b.windows().Browser(1), &BrowserControl::StatusTextChange);
    // The pointer is moved only after the page has requested /ready.
    QTRY_VERIFY_WITH_TIMEOUT(b.server.requestsFor("/ready").size() == 1, LoadTimeout);
    // The comma expression moves the pointer before each check. x is 40 while the spy holds an
    // even number of texts and 41 while it holds an odd number: for example, 3 texts give 41. The
    // check passes once any text equals the link's address.
    QTRY_VERIFY_WITH_TIMEOUT(
        (QTest::mouseMove(b.form().windowHandle(), b.inBrowser(40 + status.size() % 2, 40)),
         std::any_of(status.cbegin(), status.cend(),
                     [&](const QList<QVariant> &args) { return args.value(0) == b.server.url("/new.htm"); })),
        LoadTimeout);
    QVERIFY(b.clickCorner());
    // The link's target of a new window adds a second window slot.
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(2), LoadTimeout);

    // The new window becomes current. Its list row is index 1, labelled "2", and only its browser
    // is visible.
    QCOMPARE(b.windows().gCurBrowser(), 2);
    QCOMPARE(b.form().ListBrowsers->count(), 2);
    QCOMPARE(b.form().ListBrowsers->item(1)->text(), "2");
    QCOMPARE(b.form().ListBrowsers->currentRow(), 1);
    QVERIFY(b.windows().Browser(2)->isVisible());
    QVERIFY(!b.windows().Browser(1)->isVisible());
    // record(2) is the new window's own record, whose first bulb is the link's target.
    QCOMPARE(b.record(2).Bulb(1).URL, b.server.url("/new.htm"));
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/new.htm"));
    QCOMPARE(b.server.requestsFor("/new.htm").size(), 1);

    // A window opened by a script on the user's click stays linked to the page that opened it.
    QVERIFY(b.clickCorner(2));
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 3, LoadTimeout);
    // This title can only come from a non-null window.opener, which proves the opened window kept
    // its link to the page that opened it.
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Opened by New - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(3), LoadTimeout);
    QCOMPARE(b.server.requestsFor("/opened.htm").size(), 1);

    // Selecting row 0 switches back to window 1, and the address box follows to that window's
    // page.
    b.form().ListBrowsers->setCurrentRow(0);
    QCOMPARE(b.windows().gCurBrowser(), 1);
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/products/evergleambrowser/startup-10.htm"));
}

void TestWebEngine::popupWithoutGestureBlocked()
{
    Browsing b([](HttpServer &s) {
        // The start page opens a window 300 ms after load with no user input, so the open must be
        // blocked.
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  "<title>Start</title><script>onload = () => setTimeout(() => window.open('/popup.htm'), 300)"
                  "</script>");
        s.setHtml("/popup.htm", "<title>Popup</title>");
    });
    // The spy starts before the page is idle because the pop-up attempt comes after the load.
    QSignalSpy status(b.windows().Browser(1), &BrowserControl::StatusTextChange);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QString notice = "Pop-up window blocked: " + b.server.url("/popup.htm");
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(status.cbegin(), status.cend(),
                                         [&](const QList<QVariant> &args) { return args.value(0) == notice; }),
                             LoadTimeout);
    // Blocking leaves one window, and the server never hears of the pop-up.
    QCOMPARE(b.windows().gWindowSlots(), 1);
    QVERIFY(b.server.requestsFor("/popup.htm").isEmpty());
}

void TestWebEngine::backAndForward()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/one.htm", "<title>One</title>");
        s.setHtml("/two.htm", "<title>Two</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // On the start page alone there is nothing to go back to.
    QVERIFY(!b.form().ImgGoBack->isVisible());
    b.go("/one.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.form().ImgGoBack->isVisible(), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/two.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Two - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // Nothing lies ahead after the newest page.
    QVERIFY(!b.form().ImgGoForward->isVisible());

    b.click(b.form().ImgGoBack->geometry().center());
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "One - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.form().ImgGoForward->isVisible(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/one.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);

    b.click(b.form().ImgGoForward->geometry().center());
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Two - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!b.form().ImgGoForward->isVisible(), LoadTimeout);
    // Each move through the history is a navigation of its own on the bulbs.
    QCOMPARE(b.record().LastBulb, 5);
}

void TestWebEngine::slowPageShowsStop()
{
    // The page is served slowly, which leaves time to see the busy state before it ends.
    Browsing b([](HttpServer &s) { s.setPage("/slow.htm", {"<title>Slow</title>", "text/html", 1500}); });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/slow.htm");
    // While busy, stop replaces reload, the bulb flasher runs, and the browser reports Busy; all
    // of these reverse once idle.
    QTRY_VERIFY_WITH_TIMEOUT(b.form().ImgStop->isVisible(), LoadTimeout);
    QVERIFY(!b.form().ImgReload->isVisible());
    QVERIFY(b.form().TimerBulbFlasher->isActive());
    QVERIFY(b.windows().Browser(1)->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(!b.form().ImgStop->isVisible());
    QVERIFY(!b.form().TimerBulbFlasher->isActive());
    QCOMPARE(b.form().windowTitle(), "Slow - Evergleam Browser 1996");
}

void TestWebEngine::stopAndEscape()
{
    // The page takes longer than any wait here, so only stop or Escape can end it.
    Browsing b([](HttpServer &s) { s.setPage("/slow.htm", {"<title>Slow</title>", "text/html", 60000}); });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // Both ways run in turn on the same window: first the stop button, then Escape in the address
    // box.
    for (const bool byEscape : {false, true}) {
        b.go("/slow.htm");
        QTRY_VERIFY_WITH_TIMEOUT(b.form().ImgStop->isVisible(), LoadTimeout);
        if (byEscape)
            QTest::keyClick(b.form().EditUrl, Qt::Key_Escape);
        else
            b.click(b.form().ImgStop->geometry().center());
        // Stop hides at once, but the browser's Busy state can lag, hence the wait that follows.
        QVERIFY(!b.form().ImgStop->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!b.windows().Browser(1)->Busy(), LoadTimeout);
        QCOMPARE(b.record().BusyCount, 0);
        QVERIFY(!b.form().TimerBulbFlasher->isActive());
        // The stopped page's bulb is lit for good: it blinks no more, not even with later loads.
        QCOMPARE(b.record().PendingBulbs.count(), 0);
        // LastBulb is the stopped page's bulb, one more on each pass.
        QCOMPARE(b.record().Bulb(b.record().LastBulb).State, BulbLink::Lit);
        QCOMPARE(BulbCells::shown(b.form(), b.record().LastBulb) % 2, 1);
    }
}

void TestWebEngine::framesCountAsNavigations()
{
    // A frameset of two slow frames, so that all three navigations overlap.
    Browsing b([](HttpServer &s) {
        s.setHtml("/frames.htm", "<title>Frames</title><frameset cols='50%,50%'><frame name=menu src='/menu.htm'>"
                                 "<frame name=story src='/story.htm'></frameset>");
        // Once loaded, the menu raises a load event of its own making, which must count for nothing.
        s.setPage("/menu.htm", {"<title>Menu</title>menu<script>let forged = false; onload = () => { if (!forged) "
                                "setTimeout(() => { forged = true; dispatchEvent(new Event('load')); "
                                "fetch('/forged'); }); }</script>",
                                "text/html", 1500});
        s.setHtml("/after.htm", "<title>After</title>");
        s.setPage("/story.htm", {"<title>Story</title>story", "text/html", 1500});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QSignalSpy completed(b.windows().Browser(1), &BrowserControl::NavigateComplete);
    b.go("/frames.htm");
    // The page and both frames: three navigations under way at once.
    QTRY_COMPARE_WITH_TIMEOUT(b.record().BusyCount, 3, LoadTimeout);
    QVERIFY(b.form().ImgStop->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(!b.form().ImgStop->isVisible());

    const BrowserWindow &w = b.record();
    // The start page is bulb 1 and the frameset bulb 2; the two frames take 3 and 4.
    QCOMPARE(w.LastBulb, 4);
    // The top-level navigation has no target frame, while each frame's bulb names its frame.
    QCOMPARE(w.Bulb(2).TargetFrameName, QString());
    // The frames may start in either order, so their addresses are sorted before they are
    // compared.
    QStringList frames{w.Bulb(3).URL, w.Bulb(4).URL};
    frames.sort();
    QCOMPARE(frames, (QStringList{b.server.url("/menu.htm"), b.server.url("/story.htm")}));
    QVERIFY(!w.Bulb(3).TargetFrameName.isEmpty());
    QVERIFY(!w.Bulb(4).TargetFrameName.isEmpty());
    // Each frame's completion was reported: nothing is left pending.
    QCOMPARE(w.PendingBulbs.count(), 0);
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/frames.htm"));

    // The forged load event has fired once /forged is requested, and only after that are
    // completions counted.
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/forged").size(), 1, LoadTimeout);
    b.go("/after.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // Despite the forged load event, the menu frame completed only once.
    const auto menuCompletions = std::count_if(completed.cbegin(), completed.cend(), [&](const QList<QVariant> &args) {
        return args.value(0) == b.server.url("/menu.htm");
    });
    QCOMPARE(menuCompletions, 1);
}

void TestWebEngine::postedFormPostsAgain()
{
    Browsing b([](HttpServer &s) {
        // The form holds an ampersand and a two-line textarea, which test how the posted body is
        // encoded.
        s.setHtml("/letter.htm",
                  cornerPage("Letter", "<form method=post action='/posted.htm'><input name=wish value='snow & ice'>"
                                       "<textarea name=note>line one\nline two</textarea>"
                                       "<button id=corner>Send</button></form>"));
        s.setHtml("/posted.htm", "<title>Posted</title>");
        s.setHtml("/other.htm", "<title>Other</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/letter.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Letter - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.clickCorner(2));
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/posted.htm").size(), 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const HttpServer::Request first = b.server.requestsFor("/posted.htm").first();
    QCOMPARE(first.method, "POST");
    // Spaces become +, & becomes %26, and the textarea's line break is sent as CRLF, %0D%0A.
    QCOMPARE(first.body, "wish=snow+%26+ice&note=line+one%0D%0Aline+two");

    // The bulb keeps the posted body, so a revisit can post it again.
    const qint16 postedBulb = b.record().LastBulb;
    QCOMPARE(b.record().Bulb(postedBulb).PostData, first.body);
    b.go("/other.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Other - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);

    // Revisiting the bulb must send a second POST with the same body and the form content type.
    b.form().navigation().RevisitBulb(postedBulb);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/posted.htm").size(), 2, LoadTimeout);
    const HttpServer::Request again = b.server.requestsFor("/posted.htm").last();
    QCOMPARE(again.method, "POST");
    QCOMPARE(again.body, first.body);
    QCOMPARE(again.headers.value("content-type"), "application/x-www-form-urlencoded");
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // The revisit is recorded as a new navigation that can be revisited in turn.
    QCOMPARE(b.record().Bulb(b.record().LastBulb).PostData, first.body);
}

// The engine's renderer processes: forked by its zygote processes, whose command line they keep.
static QList<qint64> rendererPids()
{
    // Maps each zygote's pid to its parent's pid.
    QHash<qint64, qint64> parents;
    QSet<qint64> zygotes;
    // Only the numeric entries under /proc are processes.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // Only processes whose command line holds --type=zygote are kept; the renderers they fork
        // keep that command line.
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("--type=zygote"))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        stat.open(QIODevice::ReadOnly);
        // "pid (name) state ppid ...": the name may hold spaces, so count from its closing bracket.
        const QByteArray fields = stat.readAll();
        // For example, "123 (a b) S 45 ..." becomes "S 45 ..." after the bracket and its space,
        // and field 1 of that is the parent, 45.
        parents.insert(pid, fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
        zygotes.insert(pid);
    }
    QList<qint64> pids;
    // A zygote whose parent is also a zygote is taken as a renderer; a zygote whose parent is not
    // one is left out.
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        if (zygotes.contains(it.value()))
            pids << it.key();
    }
    return pids;
}

void TestWebEngine::rendererKilled()
{
    Browsing b([](HttpServer &s) {
        s.setPage("/slow.htm", {"<title>Slow</title>", "text/html", 60000});
        s.setHtml("/after.htm", "<title>After</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/slow.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.form().ImgStop->isVisible(), LoadTimeout);
    // The pids are read while the slow page is loading, so a renderer exists.
    const QList<qint64> renderers = rendererPids();
    QVERIFY(!renderers.isEmpty());
    // SIGKILL cannot be caught, so the renderer dies at once in the middle of the load.
    for (const qint64 pid : renderers)
        ::kill(pid_t(pid), SIGKILL);

    // The window must leave the busy state with a count of 0 and stop hidden, and must still be
    // able to navigate afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(!b.windows().Browser(1)->Busy(), LoadTimeout);
    QCOMPARE(b.record().BusyCount, 0);
    QVERIFY(!b.form().ImgStop->isVisible());

    b.go("/after.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "After - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
}

void TestWebEngine::navigationsThatLoadNothing()
{
    Browsing b([](HttpServer &s) {
        // A 204 answer loads nothing; an octet-stream answer becomes a download; a 302 answer
        // redirects to /arrived.htm.
        s.setPage("/nothing.htm", {"", "text/html", 0, 204});
        s.setPage("/file.bin", {"data", "application/octet-stream"});
        s.setPage("/moved.htm", {"", "text/html", 0, 302, "/arrived.htm"});
        s.setHtml("/arrived.htm", "<title>Arrived</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    BrowserControl *browser = b.windows().Browser(1);
    QSignalSpy downloaded(browser, &BrowserControl::DownloadRequested);
    for (const char *path : {"/nothing.htm", "/file.bin"}) {
        const qint16 last = b.record().LastBulb;
        b.go(path);
        QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor(path).size(), 1, LoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(b.record().BusyCount == 0 && !browser->Busy(), LoadTimeout);
        QVERIFY(!b.form().ImgStop->isVisible());
        // The engine ends a navigation that became a download before it hands the download over,
        // which gives the navigation's bulb back; one that loaded nothing keeps its bulb.
        const bool download = QByteArray(path).endsWith(".bin");
        if (download)
            QTRY_COMPARE_WITH_TIMEOUT(downloaded.size(), 1, LoadTimeout);
        // For example, with last at 1, the 204 page leaves LastBulb at 2, while the download gives
        // its bulb back and leaves it where it was.
        QCOMPARE(b.record().LastBulb, download ? last : last + 1);
    }
    // A redirect belongs to the navigation that started it: one bulb, one busy count, and the
    // page reached completes under its own address, which the box then shows. A fast redirect
    // may end before a wait could see the window busy: what the navigation's start left is
    // taken as it starts (the program heard of it first).
    const qint16 before = b.record().LastBulb;
    QSignalSpy completed(browser, &BrowserControl::NavigateComplete);
    QSignalSpy ended(browser, &BrowserControl::ProgressChange);
    QList<std::pair<int, bool>> busyAtStart;
    // The listener is the connection's context, so the connection ends with this test.
    QObject listener;
    // Each BeforeNavigate records the busy count and whether stop is visible at that moment.
    connect(browser, &BrowserControl::BeforeNavigate, &listener,
            [&] { busyAtStart << std::pair(int(b.record().BusyCount), b.form().ImgStop->isVisible()); });
    b.go("/moved.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Arrived - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.record().BusyCount == 0 && !browser->Busy(), LoadTimeout);
    // The redirect raised only one BeforeNavigate, and by then the count was 1 with stop showing.
    QCOMPARE(busyAtStart, (QList<std::pair<int, bool>>{{1, true}}));
    // Counting ProgressFinished changes shows that the redirect ended only one navigation.
    const auto endsOfNavigations = std::count_if(ended.cbegin(), ended.cend(), [](const QList<QVariant> &change) {
        return change.first().toInt() == BrowserControl::ProgressFinished;
    });
    QCOMPARE(endsOfNavigations, 1);
    QCOMPARE(b.record().LastBulb, before + 1);
    // The bulb keeps the address asked for, while the completion reports the address reached.
    QCOMPARE(b.record().Bulb(before + 1).URL, b.server.url("/moved.htm"));
    QCOMPARE(completed.last().value(0).toString(), b.server.url("/arrived.htm"));
    // Its bulb, pending under the address asked for, is lit for good at the end of the busy
    // period, with the title of the page reached.
    QCOMPARE(b.record().PendingBulbs.count(), 0);
    QCOMPARE(b.record().Bulb(before + 1).State, BulbLink::Lit);
    QCOMPARE(BulbCells::shown(b.form(), before + 1) % 2, 1);
    QCOMPARE(b.record().Bulb(before + 1).Title, "Arrived");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().EditUrl->text(), b.server.url("/arrived.htm"), LoadTimeout);
}

void TestWebEngine::bundledMakerSite()
{
    // The server gets no pages, since only the bundled site is used here.
    Browsing b([](HttpServer &) {});
    // The test's own server stood in for the maker site at start-up; the bundled one is still there.
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QString site = "quillfern://www.quillfern.com/products/evergleambrowser/";
    // Typing the bundled site's scheme into the box and pressing Return reaches the site.
    b.form().EditUrl->setText(site + "startup-10.htm");
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Welcome to Evergleam Browser - Evergleam Browser 1996",
                              LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);

    b.form().EditUrl->setText(site + "frames.htm");
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Holiday tales (frames) - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // From bulb 1 for the start page, the welcome page makes 2, and the frames page with its two
    // frames makes 3 to 5.
    QCOMPARE(b.record().LastBulb, 5);
    QCOMPARE(b.record().PendingBulbs.count(), 0);

    // The letter form posts to the site, which answers a post as well as a plain request.
    b.windows().Browser(1)->Navigate(NavigationRequest{site + "letter-posted.htm", 0, QString(), "name=Noel&wish=snow",
                                                       "Content-Type: application/x-www-form-urlencoded\r\n"});
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Your letter is on its way! - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.record().Bulb(b.record().LastBulb).PostData, "name=Noel&wish=snow");

    b.form().EditUrl->setText(site + "slow.htm");
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(b.form().ImgStop->isVisible(), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().windowTitle(), "Worth the wait - Evergleam Browser 1996");
}

void TestWebEngine::storageOutlivesTheProgram()
{
    // The temporary directory is the data home for both runs and is removed when the test ends.
    QTemporaryDir dataHome;
    const auto pages = [](HttpServer &s) {
        s.setHtml("/store.htm", "<title>Store</title><script>document.cookie = 'elf=Pip; max-age=86400'; "
                                "localStorage.setItem('sleigh', 'red'); document.title = 'Stored'</script>");
        s.setHtml("/read.htm", "<script>document.title = 'Read ' + document.cookie + ' ' + "
                               "localStorage.getItem('sleigh')</script>");
    };
    {
        // The block ends the first run before the second one is built on the same data home.
        Browsing first(pages, dataHome.path());
        QTRY_VERIFY_WITH_TIMEOUT(first.idle(), LoadTimeout);
        first.go("/store.htm");
        QTRY_COMPARE_WITH_TIMEOUT(first.form().windowTitle(), "Stored - Evergleam Browser 1996", LoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(first.idle(), LoadTimeout);
    }
    // The next run's server listens on another port, so the page goes to the same host's port
    // through a redirect-free fresh origin: both runs use 127.0.0.1, and cookies ignore ports.
    Browsing second(pages, dataHome.path());
    QTRY_VERIFY_WITH_TIMEOUT(second.idle(), LoadTimeout);
    second.go("/read.htm");
    // Only the title's prefix is checked, which needs the cookie from the first run.
    QTRY_VERIFY_WITH_TIMEOUT(second.form().windowTitle().startsWith("Read elf=Pip"), LoadTimeout);
    // The engine's storage lives under the data home given to the fixture.
    QVERIFY(QDir(dataHome.path() + "/evergleam/engine/storage").exists());
}

void TestWebEngine::cardFromAnEarlierRun()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/card.htm", "<title>Card page</title><p>Opened from a card</p>");
        // The sites file is written during construction, so the form finds the card as if an
        // earlier run had left it.
        QVERIFY(WriteSitesFile(GetWindowsDir() + "sites.evg", {SiteCard{6, s.url("/card.htm"), "Card page", 8, 300}}));
    });
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().cards().CardCount(), 1);
    QVERIFY(b.form().ImgCard[1]->isVisible());
    // A fixed point on the form that is expected to lie on the first card.
    b.click(QPoint(24, 316));
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Card page - Evergleam Browser 1996", LoadTimeout);
}

void TestWebEngine::authenticationAndDialogs()
{
    Browsing b([](HttpServer &s) {
        HttpServer::Page secret{"<title>Workshop</title><script>onload = () => { alert('Ho ho ho'); "
                                "document.title = 'Workshop open'; }</script>"};
        // With credentials set, the page is answered only after a sign-in.
        secret.credentials = "elf:cocoa";
        s.setPage("/workshop.htm", secret);
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);

    // Answers the dialogs as a user would: the sign-in first, then the page's alert, each shown
    // over the page alone.
    QStringList dialogs;
    // Every 50 ms the timer looks for an open page dialog, records its label texts, fills the user
    // name and password when there are two line edits, and presses Return.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        PageDialog *dialog = b.dialog();
        if (!dialog)
            return;
        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        dialogs << texts.join(" ");
        const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
        if (fields.size() == 2) {
            fields[0]->setText("elf");
            fields[1]->setText("cocoa");
        }
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    answer.start(50);
    b.go("/workshop.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Workshop open - Evergleam Browser 1996", LoadTimeout);
    const QString site = b.server.url().mid(7);
    // The dialogs came in order: the sign-in first, then the page's alert.
    QCOMPARE(dialogs, (QStringList{"Sign in to " + site
                                       + " The site asks for a user name and password for \"North Pole\"."
                                       " User name: Password:",
                                   site + " says: Ho ho ho"}));
}

EVERGLEAM_ENGINE_TEST_MAIN(TestWebEngine)

#include "tst_webengine.moc"

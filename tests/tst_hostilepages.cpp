// What a page cannot do to the program, on the real engine: spoof the address box, hold the
// program with its dialogs, keep its window busy or trapped, or wait for permissions.

#include "browser/navigation.h"
#include "downloads/downloadnames.h"
#include "enginefixture.h"
#include "platform/browsercontrol.h"
#include "platform/pagedialog.h"
#include "widgets/lightcontrol.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineView>

namespace {

// The test server under another name: another site to the engine.
QString otherSite(const HttpServer &server, const QString &path)
{
    return server.url(path).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
}

// A page that posts what its script finds out to /answer.
QByteArray answering(const QByteArray &script)
{
    return "const answer = (text) => fetch('/answer', {method: 'POST', body: String(text)});" + script;
}

QByteArray lastAnswer(const HttpServer &server)
{
    const QList<HttpServer::Request> answers = server.requestsFor("/answer");
    return answers.isEmpty() ? QByteArray() : answers.last().body;
}

} // namespace

class TestHostilePages : public QObject
{
    Q_OBJECT
private slots:
    void addressNotSpoofed_data();
    void addressNotSpoofed();
    void addressFollowsThePage();
    void newWindowAddress_data();
    void newWindowAddress();
    void dialogLoopHoldsOnlyItsPage();
    void stoppingDialogs();
    void dialogsOfTheEngineWaitForNothing();
    void leavePrompt();
    void loadlessFramesEndBusy_data();
    void loadlessFramesEndBusy();
    void busyLoopRecovered_data();
    void busyLoopRecovered();
    void permissionsRefused_data();
    void permissionsRefused();
    void fullScreen();
    void downloadsOfGoneFrames_data();
    void downloadsOfGoneFrames();
    void scriptAddressesForNewWindows_data();
    void scriptAddressesForNewWindows();
    void downloadsBeyondTheFirstAsked_data();
    void downloadsBeyondTheFirstAsked();
    void churn();
};

void TestHostilePages::addressNotSpoofed_data()
{
    QTest::addColumn<HttpServer::Page>("target");
    QTest::addColumn<bool>("ends");
    QTest::newRow("204") << HttpServer::Page{"", "text/html", 0, 204} << true;
    QTest::newRow("download") << HttpServer::Page{"data", "application/octet-stream"} << true;
    QTest::newRow("never answers") << HttpServer::Page{"<title>Other</title>", "text/html", 60000} << false;
}

// A page sends its window to another site's address that brings no page: the box keeps
// showing the page on screen. The user's own address still shows at once.
void TestHostilePages::addressNotSpoofed()
{
    QFETCH(HttpServer::Page, target);
    QFETCH(bool, ends);
    Browsing b([&](HttpServer &s) {
        s.setPage("/target", target);
        s.setHtml("/spoof.htm", "<title>Mine</title><script>onload = () => setTimeout(() => location = '"
                                    + otherSite(s, "/target").toUtf8() + "', 100)</script>");
        s.setPage("/slow.htm", {"<title>Slow</title>", "text/html", 60000});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/spoof.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Mine - Evergleam Browser 1996", LoadTimeout);
    // The page's navigation started: it has its bulb.
    QTRY_COMPARE_WITH_TIMEOUT(b.record().Bulb(b.record().LastBulb).URL, otherSite(b.server, "/target"), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/target").size(), 1, LoadTimeout);
    if (ends)
        QTRY_VERIFY_WITH_TIMEOUT(!b.windows().Browser(1)->Busy(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/spoof.htm"));

    b.go("/slow.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().EditUrl->text(), b.server.url("/slow.htm"), LoadTimeout);
    QCOMPARE(b.form().windowTitle(), "Mine - Evergleam Browser 1996");
}

// The box follows the page on screen: a move within it, and the page's own address for a
// view of its source.
void TestHostilePages::addressFollowsThePage()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/moving.htm", "<title>Moving</title><script>onload = () => setTimeout(() => "
                                 "history.pushState({}, '', '/moved.htm'), 100)</script>");
        s.setHtml("/plain.htm", "<title>Plain</title><p id=snow>Snow</p>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/moving.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().EditUrl->text(), b.server.url("/moved.htm"), LoadTimeout);

    b.go("/plain.htm#snow");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Plain - Evergleam Browser 1996", LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().EditUrl->text(), b.server.url("/plain.htm#snow"), LoadTimeout);

    const QString source = "view-source:" + b.server.url("/plain.htm");
    b.form().EditUrl->setText(source);
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/plain.htm").size(), 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), source);
}

void TestHostilePages::newWindowAddress_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("a link the user opens from the page's menu") << true;
    QTest::newRow("a link with a target") << false;
}

// A new window shows the address it is on its way to at once only when the user asked for it
// from the page's menu; a window the page opens shows it when the page arrives.
void TestHostilePages::newWindowAddress()
{
    QFETCH(bool, fromMenu);
    Browsing b([](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Start", "<a id=corner href='/slow.htm' target='_blank'>slow</a>"));
        s.setPage("/slow.htm", {"<title>Slow</title>", "text/html", 60000});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    if (fromMenu) {
        QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/ready").isEmpty(), LoadTimeout);
        QTest::mouseClick(b.form().windowHandle(), Qt::RightButton, {}, b.inBrowser(40, 40));
        QMenu *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()), LoadTimeout);
        const QList<QAction *> actions = menu->actions();
        const auto open = std::find_if(actions.cbegin(), actions.cend(),
                                       [](const QAction *action) { return action->text().contains("new window"); });
        QVERIFY(open != actions.cend());
        (*open)->trigger();
        menu->close();
    } else {
        QVERIFY(b.clickCorner());
    }
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 2, LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/slow.htm").size(), 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.record(2).BusyCount == 1, LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), fromMenu ? b.server.url("/slow.htm") : QString());
}

// alert() in a loop: the page waits, the program does not. The address box takes an address
// while a dialog is open, other windows load, Stop closes the dialog, and a new address on the
// same site gets the window out.
void TestHostilePages::dialogLoopHoldsOnlyItsPage()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/loop.htm", "<title>Loop</title><script>onload = () => { for (;;) alert('Ho'); }</script>");
        s.setHtml("/away.htm", "<title>Away</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/loop.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    QVERIFY(!QApplication::activeModalWidget());

    // The loop keeps its page loading: Stop shows, and Esc closes the dialog, for the next one.
    QVERIFY(b.form().ImgStop->isVisible());
    const QPointer<PageDialog> first = b.dialog();
    QTest::keyClick(b.form().EditUrl, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!first && b.dialog(), LoadTimeout);

    // Another window opens and loads meanwhile.
    QTest::keyClick(b.form().EditUrl, Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(2), LoadTimeout);
    b.form().ListBrowsers->setCurrentRow(0);
    QCOMPARE(b.windows().gCurBrowser(), 1);
    QVERIFY(b.dialog());

    b.form().EditUrl->setFocus();
    b.form().EditUrl->selectAll();
    QTest::keyClicks(b.form().EditUrl, b.server.url("/away.htm"));
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/away.htm"));
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Away - Evergleam Browser 1996", LoadTimeout);
    QVERIFY(!b.dialog());
}

// From a page's second dialog on, the user may stop its dialogs, until the page is replaced.
void TestHostilePages::stoppingDialogs()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/asks.htm", "<title>Asks</title><script>" + answering(
                                   "onload = () => { alert('one'); alert('two');"
                                   " answer(JSON.stringify([alert('three'), confirm('four?'), prompt('five?', 'x')])); }")
                                   + "</script>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/asks.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    QVERIFY(!b.dialog()->findChild<QCheckBox *>());
    const QPointer<PageDialog> first = b.dialog();
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!first && b.dialog(), LoadTimeout);
    auto *stop = b.dialog()->findChild<QCheckBox *>();
    QVERIFY(stop);
    stop->setChecked(true);
    QTest::keyClick(b.dialog(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(lastAnswer(b.server), "[null,false,null]", LoadTimeout);
    QVERIFY(!b.dialog());

    // The page, replaced by itself, asks again.
    b.form().navigation().ReloadClicked();
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
}

// A dialog that reaches the engine past the page's own (an empty frame's window has the
// engine's) shows without holding the page: confirm() answers false and prompt() null.
void TestHostilePages::dialogsOfTheEngineWaitForNothing()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/blank.htm", "<title>Blank</title><body><script>" + answering(
                                    "onload = () => { const w = document.body.appendChild("
                                    "document.createElement('iframe')).contentWindow;"
                                    " answer(JSON.stringify([w.alert('Snow'), w.confirm('Ice?'), w.prompt('Sleet?')])); }")
                                    + "</script></body>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/blank.htm");
    QTRY_COMPARE_WITH_TIMEOUT(lastAnswer(b.server), "[null,false,null]", LoadTimeout);
    QVERIFY(b.dialog());
    QVERIFY(std::any_of(b.dialog()->children().cbegin(), b.dialog()->children().cend(), [](const QObject *child) {
        auto *label = qobject_cast<const QLabel *>(child);
        return label && label->text() == "Snow";
    }));
    QTest::keyClick(b.dialog(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!b.dialog(), LoadTimeout);
}

// A page with something to lose asks before the user leaves it. Staying keeps the page and the
// address box on it; leaving goes on.
void TestHostilePages::leavePrompt()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Letter", "<textarea id=corner>Dear</textarea><script>"
                                       "onbeforeunload = (event) => { event.preventDefault(); event.returnValue = ''; }"
                                       "</script>"));
        s.setHtml("/away.htm", "<title>Away</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // The engine asks only for a page the user has touched.
    QVERIFY(b.clickCorner());
    const QString letter = b.form().EditUrl->text();
    const auto pressButton = [&](const QString &text) {
        for (QPushButton *button : b.dialog()->findChildren<QPushButton *>()) {
            if (button->text() == text)
                button->click();
        }
    };
    // The engine waits for the answer to a leave prompt: the test answers from within.
    Steps steps(b);
    steps.then([&] { b.go("/away.htm"); })
        .then([&] { return b.dialog(); }, [&] { pressButton("Stay"); })
        .then([&] { return !b.dialog() && b.form().EditUrl->text() == letter; },
              [&] {
                  steps.check(b.form().windowTitle() == "Letter - Evergleam Browser 1996", "the page was left");
                  b.go("/away.htm");
              })
        .then([&] { return b.dialog(); }, [&] { pressButton("Leave"); });
    steps.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps.over(), 4 * LoadTimeout);
    QCOMPARE(steps.failure, QString());
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Away - Evergleam Browser 1996", LoadTimeout);
    QCOMPARE(b.server.requestsFor("/away.htm").size(), 1);
}

void TestHostilePages::loadlessFramesEndBusy_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("stop");
    QTest::newRow("sandboxed, no scripts") << QByteArray("f.sandbox = ''; f.src = '/inner.htm';") << false;
    QTest::newRow("204") << QByteArray("f.src = '/nothing';") << false;
    QTest::newRow("download") << QByteArray("f.src = '/file.bin';") << false;
    QTest::newRow("removed before it loads")
        << QByteArray("f.src = '/slow.htm'; setTimeout(() => f.remove(), 300);") << false;
    QTest::newRow("stopped") << QByteArray("f.src = '/slow.htm';") << true;
}

// A frame that starts after its page has loaded and never fires a load event ends the busy
// period all the same: Stop goes, Reload comes back and works.
void TestHostilePages::loadlessFramesEndBusy()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, stop);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/later.htm", "<title>Later</title><script>onload = () => setTimeout(() => {"
                                " const f = document.createElement('iframe'); "
                                    + frame + " document.body.appendChild(f); }, 100)</script>");
        s.setHtml("/inner.htm", "<title>Inner</title>inner");
        s.setPage("/nothing", {"", "text/html", 0, 204});
        s.setPage("/file.bin", {"data", "application/octet-stream", 0, 200, {}, {},
                                "Content-Disposition: attachment; filename=\"frame.bin\"\r\n"});
        s.setPage("/slow.htm", {"<title>Slow</title>", "text/html", 60000});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/later.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Later - Evergleam Browser 1996", LoadTimeout);
    // The frame's navigation has started.
    QTRY_VERIFY_WITH_TIMEOUT(!b.record().Bulb(b.record().LastBulb).TargetFrameName.isEmpty(), LoadTimeout);
    if (stop) {
        QVERIFY(b.form().ImgStop->isVisible());
        b.click(b.form().ImgStop->geometry().center());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!b.windows().Browser(1)->Busy() && b.record().BusyCount == 0, LoadTimeout);
    QVERIFY(!b.form().ImgStop->isVisible());
    QVERIFY(!b.form().TimerBulbFlasher->isActive());

    const int loads = b.server.requestsFor("/later.htm").size();
    b.form().navigation().ReloadClicked();
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/later.htm").size(), loads + 1, LoadTimeout);
}

void TestHostilePages::busyLoopRecovered_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arrives");
    QTest::newRow("a new address on the same site") << "address" << "After";
    QTest::newRow("Reload") << "reload" << "Busy";
    QTest::newRow("Back") << "back" << "Before";
    QTest::newRow("Stop while it loads") << "stop" << QString();
}

// A page whose script never yields: the window's commands still get it out within a few
// seconds, by ending the renderer that does not answer.
void TestHostilePages::busyLoopRecovered()
{
    QFETCH(QString, command);
    QFETCH(QString, arrives);
    Browsing b([](HttpServer &s) {
        s.setHtml("/before.htm", "<title>Before</title>");
        s.setHtml("/busy.htm", "<title>Busy</title><script>onload = () => setTimeout(() => {"
                               " navigator.sendBeacon('/looping'); for (;;) {} }, 50)</script>");
        s.setHtml("/stuck.htm", "<title>Stuck</title><script>navigator.sendBeacon('/looping'); for (;;) {}</script>");
        s.setHtml("/after.htm", "<title>After</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/before.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.idle() && b.form().ImgGoBack->isVisible(), LoadTimeout);
    b.go(command == "stop" ? "/stuck.htm" : "/busy.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/looping").size(), 1, LoadTimeout);

    QElapsedTimer recovery;
    recovery.start();
    if (command == "address")
        b.go("/after.htm");
    else if (command == "reload")
        b.form().navigation().ReloadClicked();
    else if (command == "back")
        b.form().navigation().GoBackClicked();
    else
        b.form().navigation().StopClicked();

    if (arrives.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!b.windows().Browser(1)->Busy() && b.record().BusyCount == 0, LoadTimeout);
        qInfo("recovered in %lld ms", recovery.elapsed());
        b.go("/after.htm");
        QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "After - Evergleam Browser 1996", LoadTimeout);
        return;
    }
    if (command == "reload") {
        // The page ran again.
        QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/looping").size(), 2, LoadTimeout);
    }
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), arrives + " - Evergleam Browser 1996", LoadTimeout);
    qInfo("recovered in %lld ms", recovery.elapsed());
}

void TestHostilePages::permissionsRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("refusal");
    const QByteArray media = ".then(() => answer('granted'), (error) => answer('refused'))";
    QTest::newRow("location") << QByteArray("navigator.geolocation.getCurrentPosition(() => answer('granted'),"
                                            " () => answer('refused'))")
                              << QByteArray("refused");
    QTest::newRow("notifications") << QByteArray("Notification.requestPermission().then(answer)")
                                   << QByteArray("denied");
    QTest::newRow("camera") << "navigator.mediaDevices.getUserMedia({video: true})" + media << QByteArray("refused");
    QTest::newRow("microphone") << "navigator.mediaDevices.getUserMedia({audio: true})" + media
                                << QByteArray("refused");
    QTest::newRow("screen") << "navigator.mediaDevices.getDisplayMedia({video: true})" + media
                            << QByteArray("refused");
}

// Nothing is granted, and the page hears so at once rather than waiting for good.
void TestHostilePages::permissionsRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, refusal);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Asks", "<button id=corner onclick=\"" + answering(request) + "\">ask</button>"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.clickCorner());
    QTRY_COMPARE_WITH_TIMEOUT(lastAnswer(b.server), refusal, LoadTimeout);
}

// A page's full screen fills the screen with the page until Esc; then it is back in its window.
void TestHostilePages::fullScreen()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Show", "<button id=corner onclick=\"document.documentElement.requestFullscreen()"
                                     ".then(() => document.title = 'Full')\">full</button><script>"
                                     "document.onfullscreenchange = () => { if (!document.fullscreenElement)"
                                     " document.title = 'Back'; }</script>"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.clickCorner());
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Full - Evergleam Browser 1996", LoadTimeout);
    QPointer<QWidget> full;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "FullScreenView" && window->isVisible())
            full = window;
    }
    QVERIFY(full);
    QVERIFY(full->isFullScreen());
    QTRY_COMPARE_WITH_TIMEOUT(full->geometry(), full->screen()->geometry(), LoadTimeout);
    QCOMPARE(full->findChild<QWebEngineView *>()->page()->parent(), b.view());

    QTest::keyClick(full, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Back - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!full, LoadTimeout);
    QCOMPARE(b.view()->page()->title(), "Back");
}

void TestHostilePages::downloadsOfGoneFrames_data()
{
    QTest::addColumn<QByteArray>("frames");
    QTest::newRow("a download link, removed")
        << QByteArray("f.onload = () => { const a = f.contentDocument.createElement('a'); a.href = '/late.bin';"
                      " a.download = 'late.bin'; f.contentDocument.body.appendChild(a); a.click();"
                      " setTimeout(() => f.remove(), 100); }; f.src = '/inner.htm';");
}

// Frames that ask for downloads and are gone before the answers arrive: the engine no longer
// knows the downloads' page, yet every download lands in its window, and the program goes on.
void TestHostilePages::downloadsOfGoneFrames()
{
    QFETCH(QByteArray, frames);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/frames.htm", "<title>Frames</title><script>onload = () => { for (let i = 0; i < 5; ++i) {"
                                 " const f = document.createElement('iframe'); " + frames
                                     + " document.body.appendChild(f); } }</script>");
        s.setHtml("/inner.htm", "<title>Inner</title>inner");
        s.setHtml("/after.htm", "<title>After</title>after");
        s.setPage("/late.bin", {"data", "application/octet-stream", 1000, 200, {}, {},
                                "Content-Disposition: attachment; filename=\"late.bin\"\r\n"});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/frames.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/late.bin").size(), 5, LoadTimeout);
    // Beyond the first, the page's downloads wait for the user, over the page.
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    b.dialog()->findChild<QPushButton *>()->click();
    const QDir folder(DownloadFolder());
    QTRY_VERIFY_WITH_TIMEOUT(b.form().gCurStatusBarText().startsWith("Saved late"), LoadTimeout);
    QVERIFY(folder.entryList({"late*.bin"}, QDir::Files).size() >= 2);
    for (const QString &name : folder.entryList({"late*.bin"}, QDir::Files)) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "data");
    }
    b.go("/after.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "After - Evergleam Browser 1996", LoadTimeout);
}

void TestHostilePages::scriptAddressesForNewWindows_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QString>("arrives");
    QTest::newRow("script whose result replaces the document") << QByteArray("window.open('javascript:%22x%22')")
                                                               << QString();
    QTest::newRow("script, trailing space") << QByteArray("window.open('javascript:%22x%22 ')") << QString();
    QTest::newRow("script, upper case") << QByteArray("window.open('JavaScript:%22x%22')") << QString();
    QTest::newRow("data") << QByteArray("window.open('data:text/html,<title>Data</title>')") << QString();
    QTest::newRow("data, spaces around")
        << QByteArray("window.open(' data:text/html,<title>Data</title> ')") << QString();
    QTest::newRow("a page of the site") << QByteArray("window.open('/after.htm')") << "After";
}

// A click makes the page open a window for an address of its own making. Script and data
// addresses open nothing: the engine fails on drawing a window whose first document a script
// address's result replaced.
void TestHostilePages::scriptAddressesForNewWindows()
{
    QFETCH(QByteArray, open);
    QFETCH(QString, arrives);
    const bool opens = !arrives.isEmpty();
    Browsing b([&](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Opens", "<button id=corner onclick=\"" + open + "\">open</button>"));
        s.setHtml("/after.htm", "<title>After</title>after");
        s.setHtml("/plain.htm", "<title>Plain</title>plain");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QSignalSpy status(b.windows().Browser(1), &BrowserControl::StatusTextChange);
    QVERIFY(b.clickCorner());
    if (opens) {
        QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 2, LoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), arrives + " - Evergleam Browser 1996", LoadTimeout);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().first().toString().startsWith("Pop-up window blocked"),
                                 LoadTimeout);
        QCOMPARE(b.windows().gWindowSlots(), 1);
    }
    // The program goes on, in the window that opened last.
    b.go("/plain.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Plain - Evergleam Browser 1996", LoadTimeout);
    QVERIFY(b.view(b.windows().gCurBrowser())->isVisible());
}

void TestHostilePages::downloadsBeyondTheFirstAsked_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("saved");
    QTest::newRow("allowed") << "Allow" << 3;
    QTest::newRow("blocked") << "Block" << 1;
}

// A page saves one file on its own; for more the user is asked over the page, and the answer
// holds for the site. What the user clicks is saved without a question.
void TestHostilePages::downloadsBeyondTheFirstAsked()
{
    QFETCH(QString, answer);
    QFETCH(int, saved);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Gifts", "<a id=corner href='/gift.bin?click'>gift</a><script>let n = 0;"
                                      "const more = () => { const f = document.createElement('iframe');"
                                      " f.src = '/gift.bin?' + n; document.body.appendChild(f);"
                                      " if (++n < 3) setTimeout(more, 500); };"
                                      "onload = () => setTimeout(more, 100);</script>"));
        s.setPage("/gift.bin", {"gift", "application/octet-stream", 0, 200, {}, {},
                                "Content-Disposition: attachment; filename=\"gift.bin\"\r\n"});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/gift.bin").size(), 3, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    QVERIFY(b.dialog()->findChild<QLabel *>()->text().startsWith("127.0.0.1:"));
    const QList<QPushButton *> buttons = b.dialog()->findChildren<QPushButton *>();
    const auto button = std::find_if(buttons.cbegin(), buttons.cend(),
                                     [&](const QPushButton *b) { return b->text() == answer; });
    QVERIFY(button != buttons.cend());
    (*button)->click();
    const QDir folder(DownloadFolder());
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList({"gift*.bin"}, QDir::Files).size(), saved, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!b.form().gCurStatusBarText().startsWith("Saving"), LoadTimeout);

    // The user's own click saves, whatever the answer was.
    QVERIFY(b.clickCorner());
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList({"gift*.bin"}, QDir::Files).size(), saved + 1, LoadTimeout);
    QVERIFY(!b.dialog());
}

// A page that makes, sends elsewhere and removes frames, windows and downloads as fast as it can
// for a minute, while the user clicks it now and then and goes back to it: the program lives
// through it and still loads a page.
void TestHostilePages::churn()
{
    constexpr qint64 ChurnMs = 60000;
    constexpr int ClickEveryMs = 2000;
    Browsing b([](HttpServer &s) {
        const QByteArray opens = "['/late.bin', '/inner.htm', 'javascript:%22x%22', 'data:text/html,x', '/nothing']";
        s.setHtml("/churn.htm",
                  cornerPage("Churn", "<button id=corner onclick=\"const w = window.open(" + opens
                                          + "[Math.floor(Math.random() * 5)]); if (w) setTimeout(() => w.close(), 50)\">"
                                            "open</button><script>"
                                            "const sources = ['/late.bin', '/inner.htm', '/nothing', '/late.bin'];"
                                            "let n = 0; setInterval(() => { const f = document.createElement('iframe');"
                                            " f.src = sources[n++ % 4]; document.body.appendChild(f);"
                                            " setTimeout(() => { try { f.contentWindow.location = '/late.bin'; } catch (e) {} }, 20);"
                                            " setTimeout(() => f.remove(), 40 + n % 100); }, 10);</script>"));
        s.setHtml("/inner.htm", "<title>Inner</title><a download href='/late.bin' id=a>x</a>"
                                "<script>document.getElementById('a').click()</script>");
        s.setHtml("/after.htm", "<title>After</title>after");
        s.setPage("/nothing", {"", "text/html", 0, 204});
        s.setPage("/late.bin", {"data", "application/octet-stream", 200, 200, {}, {},
                                "Content-Disposition: attachment; filename=\"late.bin\"\r\n"});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/churn.htm");
    QElapsedTimer churning;
    churning.start();
    int visits = 1;
    while (churning.elapsed() < ChurnMs) {
        QTest::qWait(ClickEveryMs);
        if (b.server.requestsFor("/ready").size() >= visits)
            b.click(b.inBrowser(40, 40));
        if (b.windows().gCurBrowser() != 1 || churning.elapsed() > visits * ChurnMs / 3) {
            b.windows().SelectBrowserWindow(1);
            b.go("/churn.htm");
            ++visits;
        }
    }
    QVERIFY(b.server.requestsFor("/late.bin").size() > 100);
    b.windows().SelectBrowserWindow(1);
    b.go("/after.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "After - Evergleam Browser 1996", LoadTimeout);
}

EVERGLEAM_ENGINE_TEST_MAIN(TestHostilePages)

#include "tst_hostilepages.moc"

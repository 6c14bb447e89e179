// What a page cannot do to the program, on the real engine: spoof the address box, hold the
// program with its dialogs or sign-in boxes, keep its window busy or trapped, wait for
// permissions, forge the program's own reports, or read the user's files.

#include "browser/navigation.h"
#include "downloads/downloadnames.h"
#include "downloads/downloads.h"
#include "downloads/downloadspanel.h"
#include "enginefixture.h"
#include "history/historythread.h"
#include "platform/browsercontrol.h"
#include "platform/fullscreenview.h"
#include "platform/pagedialog.h"
#include "platform/submittedform.h"
#include "platform/titlerate.h"
#include "shell/paths.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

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

// The sign-in box over a browser window's page, while one is open.
PageDialog *signInBox(const Browsing &b, qint16 index = 1)
{
    PageDialog *box = b.dialog(index);
    return box && box->findChildren<QLineEdit *>().size() == 2 ? box : nullptr;
}

void signIn(PageDialog *box, const QString &user, const QString &password)
{
    const QList<QLineEdit *> fields = box->findChildren<QLineEdit *>();
    fields[0]->setText(user);
    fields[1]->setText(password);
    QTest::keyClick(fields[1], Qt::Key_Return);
}

// A request's body with its multipart boundary, which each sender makes up, put in words.
QByteArray withoutBoundary(const HttpServer::Request &request)
{
    const QByteArray type = request.headers.value("content-type");
    const qsizetype at = type.indexOf("boundary=");
    return at < 0 ? request.body : QByteArray(request.body).replace(type.mid(at + 9), "BOUNDARY");
}

QByteArray typeWithoutBoundary(const HttpServer::Request &request)
{
    const QByteArray type = request.headers.value("content-type");
    const qsizetype at = type.indexOf("boundary=");
    return at < 0 ? type : type.left(at + 9) + "BOUNDARY";
}

// A window's ring as the user sees it: where it has got to, and each bulb in use.
QStringList ringOf(const BrowserWindow &w)
{
    QStringList bulbs{QString::number(w.LastBulb)};
    for (qint16 k = 1; k <= qint16(w.Bulbs.size()); ++k) {
        const BulbLink &link = w.Bulb(k);
        if (link.InUse)
            bulbs << QString("%1 %2 %3 %4").arg(k).arg(link.URL, link.Title).arg(link.Color);
    }
    return bulbs;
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
    void rendererEndsReported_data();
    void rendererEndsReported();
    void permissionsRefused_data();
    void permissionsRefused();
    void fullScreen();
    void downloadsOfGoneFrames_data();
    void downloadsOfGoneFrames();
    void scriptAddressesForNewWindows_data();
    void scriptAddressesForNewWindows();
    void downloadsBeyondTheFirstAsked_data();
    void downloadsBeyondTheFirstAsked();
    void downloadsList();
    void churn();
    void titleRate();
    void titleStorm();
    void typedDownloadGivesItsBulbBack();
    void downloadHandedOverAfterAFrameBulb();
    void scriptDownloadsHeld_data();
    void scriptDownloadsHeld();
    void filesThatRunAreNotOpened();
    void forgedFormReports_data();
    void forgedFormReports();
    void forgedReportKeepsDialogsStopped();
    void formReportsKept_data();
    void formReportsKept();
    void signInLoop_data();
    void signInLoop();
    void signInOfHiddenWindow();
    void keysTypedElsewhereStayThere();
    void localFilesReadNoOtherFile_data();
    void localFilesReadNoOtherFile();
    void longDialogs_data();
    void longDialogs();
    void readableText_data();
    void readableText();
};

void TestHostilePages::addressNotSpoofed_data()
{
    QTest::addColumn<HttpServer::Page>("target");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("downloads");
    QTest::newRow("204") << HttpServer::Page{"", "text/html", 0, 204} << true << false;
    QTest::newRow("download") << HttpServer::Page{"data", "application/octet-stream"} << true << true;
    QTest::newRow("never answers") << HttpServer::Page{"<title>Other</title>", "text/html", 60000} << false
                                   << false;
}

// A page sends its window to another site's address that brings no page: the box keeps
// showing the page on screen. The navigation's bulb stays, unless it became a download, which
// gives it back. The user's own address still shows at once.
void TestHostilePages::addressNotSpoofed()
{
    QFETCH(HttpServer::Page, target);
    QFETCH(bool, ends);
    QFETCH(bool, downloads);
    Browsing b([&](HttpServer &s) {
        s.setPage("/target", target);
        s.setHtml("/spoof.htm", "<title>Mine</title><script>const away = () => location = '"
                                    + otherSite(s, "/target").toUtf8() + "'</script>");
        s.setPage("/slow.htm", {"<title>Slow</title>", "text/html", 60000});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/spoof.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Mine - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QStringList before = ringOf(b.record());
    // The bulb a navigation lights, as it is once the program has heard of the navigation: its
    // handler was connected with the window, before this one. A download may give it back
    // sooner than any wait here could look.
    QString lit;
    QObject listener;
    connect(b.windows().Browser(1), &BrowserControl::BeforeNavigate, &listener,
            [&] { lit = b.record().Bulb(b.record().LastBulb).URL; });
    b.view()->page()->runJavaScript("away()");
    QTRY_COMPARE_WITH_TIMEOUT(lit, otherSite(b.server, "/target"), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/target").size(), 1, LoadTimeout);
    if (ends)
        QTRY_VERIFY_WITH_TIMEOUT(!b.windows().Browser(1)->Busy(), LoadTimeout);
    if (downloads) {
        // Its bulb goes back when the download is claimed, before the question about it.
        QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
        QCOMPARE(ringOf(b.record()), before);
        press(b.dialog(), "Block");
    } else {
        QCOMPARE(b.record().Bulb(b.record().LastBulb).URL, otherSite(b.server, "/target"));
    }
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

void TestHostilePages::rendererEndsReported_data()
{
    QTest::addColumn<bool>("behind");
    QTest::newRow("the current window") << false;
    QTest::newRow("a window behind the current one") << true;
}

// A renderer that ends under its page, killed from outside here, is said in the status bar
// with its cause, naming the window when it is not the current one, and logged.
void TestHostilePages::rendererEndsReported()
{
    QFETCH(bool, behind);
    Browsing b([](HttpServer &s) {
        s.setHtml("/before.htm", "<title>Before</title>");
        s.setHtml("/other.htm", "<title>Other</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/before.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.idle() && b.view(1)->title() == "Before", LoadTimeout);
    const qint64 renderer = b.view(1)->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    if (behind) {
        // On another site, so that the window behind keeps a renderer of its own.
        bool processed = false;
        b.windows().NewWindow(NavigationRequest{otherSite(b.server, "/other.htm")}, &processed);
        QTRY_VERIFY_WITH_TIMEOUT(b.windows().gCurBrowser() == 2 && b.idle(2), LoadTimeout);
    }

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QString("^The renderer of a page \\(process %1\\) was killed, exit code 9")
                                                .arg(renderer)));
    QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
    const QString report("The page stopped working (its process was killed, exit code 9). Reload it or go to another page.");
    if (behind)
        QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Window 1: " + report, LoadTimeout);
    else
        QTRY_COMPARE_WITH_TIMEOUT(b.form().PicStatusBar->accessibleName(), report, LoadTimeout);
    QVERIFY(!b.windows().Browser(1)->Busy());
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

// Nothing is granted unless the user allows it: a request is asked over the page, or refused at
// once where the engine has nothing to give (no camera here), and the page hears the refusal
// rather than waiting for good.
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
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog() || !lastAnswer(b.server).isEmpty(), LoadTimeout);
    if (b.dialog())
        press(b.dialog(), "Block");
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
    // A note over the top of the page tells how to leave, for a few seconds.
    const QPointer<QLabel> note = full->findChild<QLabel *>("FullScreenNote");
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), "Press Esc to leave full screen");
    QVERIFY(full->rect().contains(note->geometry()));
    QVERIFY(note->geometry().top() < full->height() / 4);
    QVERIFY(qAbs(note->geometry().center().x() - full->width() / 2) <= 1);
    QTRY_VERIFY_WITH_TIMEOUT(!note->isVisible(), 2 * FullScreenView::NoteMs);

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
    // With no click of the user's in the page, its downloads wait for the user, over the page.
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    press(b.dialog(), "Allow");
    const QDir folder(DownloadFolder());
    QTRY_VERIFY_WITH_TIMEOUT(b.form().gCurStatusBarText().startsWith("Saved late"), LoadTimeout);
    QVERIFY(!folder.entryList({"late*.bin"}, QDir::Files).isEmpty());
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
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("arrives");
    QTest::newRow("script whose result replaces the document") << QByteArray("window.open('javascript:%22x%22')")
                                                               << false << QString();
    QTest::newRow("script, trailing space") << QByteArray("window.open('javascript:%22x%22 ')") << false << QString();
    QTest::newRow("script, upper case") << QByteArray("window.open('JavaScript:%22x%22')") << false << QString();
    QTest::newRow("data") << QByteArray("window.open('data:text/html,<title>Data</title>')") << false << QString();
    QTest::newRow("data, spaces around")
        << QByteArray("window.open(' data:text/html,<title>Data</title> ')") << false << QString();
    QTest::newRow("a page of the site") << QByteArray("window.open('/after.htm')") << true << "After";
    QTest::newRow("blank, written by its opener")
        << QByteArray("window.open('about:blank').document.write('<title>Written</title>hello')") << true << QString();
    QTest::newRow("blank, written and closed by its opener")
        << QByteArray("const w = window.open('about:blank'); w.document.write('<title>Written</title>hello');"
                      " w.document.close()")
        << true << QString();
    QTest::newRow("blank, sent elsewhere by its opener")
        << QByteArray("window.open('about:blank').location = '/after.htm'") << true << "After";
}

// A click makes the page open a window for an address of its own making. Script and data
// addresses open nothing. A blank window opens, but is drawn only once it has a page of its own:
// the engine fails on drawing a window whose first document its opener replaced.
void TestHostilePages::scriptAddressesForNewWindows()
{
    QFETCH(QByteArray, open);
    QFETCH(bool, opens);
    QFETCH(QString, arrives);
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
        QTRY_COMPARE_WITH_TIMEOUT(b.windows().gCurBrowser(), qint16(2), LoadTimeout);
        if (arrives.isEmpty()) {
            // Left as its opener made it for a while, in which the engine would draw it.
            QTest::qWait(1000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), arrives + " - Evergleam Browser 1996", LoadTimeout);
            QTRY_VERIFY_WITH_TIMEOUT(b.view(2)->isVisible(), LoadTimeout);
        }
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().first().toString().startsWith("Pop-up window blocked"),
                                 LoadTimeout);
        QCOMPARE(b.windows().gWindowSlots(), 1);
    }
    // The program goes on, in the window that opened last.
    b.go("/plain.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Plain - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.view(b.windows().gCurBrowser())->isVisible(), LoadTimeout);
}

void TestHostilePages::downloadsBeyondTheFirstAsked_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("saved");
    QTest::newRow("allowed") << "Allow" << 1;
    QTest::newRow("blocked") << "Block" << 0;
}

// A page that saves files on its own, long after the user's last click in it, gets a question
// over the page for the first, the others refused meanwhile, and the answer holds for the site.
// What the user clicks is saved without a question.
void TestHostilePages::downloadsBeyondTheFirstAsked()
{
    QFETCH(QString, answer);
    QFETCH(int, saved);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Gifts", "<a id=corner href='/gift.bin?click'>gift</a><script>let n = 0;"
                                      "const more = () => { const f = document.createElement('iframe');"
                                      " f.src = '/gift.bin?' + n; document.body.appendChild(f);"
                                      " if (++n < 2) setTimeout(more, 500); };"
                                      "onload = () => setTimeout(more, 100);</script>"));
        s.setPage("/gift.bin", {"gift", "application/octet-stream", 0, 200, {}, {},
                                "Content-Disposition: attachment; filename=\"gift.bin\"\r\n"});
    });
    // The engine hands a download over a while after the server has answered: each step waits
    // until the program has it, else the answer (or the user's click) would decide what was
    // meant to come before it.
    const Downloads *downloads = b.form().findChild<Downloads *>();
    QVERIFY(downloads);
    QTRY_COMPARE_WITH_TIMEOUT(downloads->count(), 2, LoadTimeout);
    QCOMPARE(downloads->entry(0).state, DownloadEntry::State::Waiting);
    QCOMPARE(downloads->entry(1).state, DownloadEntry::State::Blocked);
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

    // The answer holds for the site: its next download is saved or refused without a question.
    b.view()->page()->runJavaScript("more()");
    QTRY_COMPARE_WITH_TIMEOUT(downloads->count(), 3, LoadTimeout);
    if (answer == "Allow")
        ++saved;
    else
        QCOMPARE(downloads->entry(2).state, DownloadEntry::State::Blocked);
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList({"gift*.bin"}, QDir::Files).size(), saved, LoadTimeout);
    QVERIFY(!b.dialog());

    // The user's own click saves, whatever the answer was.
    QVERIFY(b.clickCorner());
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList({"gift*.bin"}, QDir::Files).size(), saved + 1, LoadTimeout);
    QVERIFY(!b.dialog());
}

// Ctrl+J and the page's menu show every download of the session, with its name, size, progress
// and state; the user cancels a running one, opens a saved one and shows it in its folder.
void TestHostilePages::downloadsList()
{
    const QByteArray attachment = "Content-Disposition: attachment; filename=\"%1\"\r\n";
    Browsing b([&](HttpServer &s) {
        s.setPage("/small.bin", {"small", "application/octet-stream", 0, 200, {}, {},
                                 QByteArray(attachment).replace("%1", "small.bin")});
        s.setPage("/big.bin", {QByteArray(1000, 'x'), "application/octet-stream", 0, 200, {}, {},
                               QByteArray(attachment).replace("%1", "big.bin"), true});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QDir folder(DownloadFolder());
    b.go("/small.bin");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Saved small.bin in " + folder.path(), LoadTimeout);
    b.go("/big.bin");
    QTRY_VERIFY_WITH_TIMEOUT(b.form().gCurStatusBarText().startsWith("Saving big.bin"), LoadTimeout);

    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    auto *panel = b.form().findChild<DownloadsPanel *>();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    auto *list = panel->findChild<QTreeWidget *>();
    QCOMPARE(list->topLevelItemCount(), 2);
    const auto row = [list](int r) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->topLevelItem(r)->text(c);
        return texts;
    };
    QCOMPARE(row(0), (QStringList{"small.bin", "5 bytes", "100%", "Saved"}));
    QCOMPARE(row(1).at(DownloadsPanel::NameColumn), "big.bin");
    QTRY_COMPARE_WITH_TIMEOUT(row(1).at(DownloadsPanel::SizeColumn), QLocale().formattedDataSize(1000 * 1000),
                              LoadTimeout);
    QCOMPARE(row(1).at(DownloadsPanel::StateColumn), "Saving");
    // The newest is selected: a running one can only be cancelled.
    QVERIFY(panel->cancelButton()->isEnabled());
    QVERIFY(!panel->openButton()->isEnabled() && !panel->showButton()->isEnabled());
    panel->cancelButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(row(1).at(DownloadsPanel::StateColumn), "Cancelled", LoadTimeout);
    QVERIFY(!panel->cancelButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList({"big*"}, QDir::Files), QStringList(), LoadTimeout);
    QCOMPARE(b.form().gCurStatusBarText(), "Could not save big.bin: cancelled");

    list->setCurrentItem(list->topLevelItem(0));
    QVERIFY(!panel->cancelButton()->isEnabled());
    panel->openButton()->click();
    panel->showButton()->click();
    QCOMPARE(b.files.opened, QStringList{folder.filePath("small.bin")});
    QCOMPARE(b.files.shown, QStringList{folder.filePath("small.bin")});

    // The page's menu opens it too.
    panel->close();
    QTest::mouseClick(b.form().windowHandle(), Qt::RightButton, {}, b.inBrowser(40, 40));
    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()), LoadTimeout);
    const QList<QAction *> actions = menu->actions();
    const auto show = std::find_if(actions.cbegin(), actions.cend(),
                                   [](const QAction *action) { return action->text() == "Downloads"; });
    QVERIFY(show != actions.cend());
    (*show)->trigger();
    menu->close();
    QTRY_VERIFY(panel->isVisible());
}

// A page that makes, sends elsewhere and removes frames, windows and downloads as fast as it can
// for a minute, while the user clicks it now and then and goes back to it: the program lives
// through it and still loads a page.
void TestHostilePages::churn()
{
    constexpr qint64 ChurnMs = 60000;
    constexpr int ClickEveryMs = 2000;
    // The windows the clicks open come late on a busy machine: none is asked for at the end.
    constexpr qint64 LastClickMs = ChurnMs - 10000;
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
        if (b.server.requestsFor("/ready").size() >= visits && churning.elapsed() < LastClickMs)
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
    QTRY_COMPARE_WITH_TIMEOUT(b.view(1)->title(), "After", LoadTimeout);
    // Windows that the last clicks opened may still come, each to the front, the later the busier
    // the machine: the user brings the first back.
    const auto afterShown = [&b] {
        b.windows().SelectBrowserWindow(1);
        return b.form().windowTitle() == "After - Evergleam Browser 1996";
    };
    QTRY_VERIFY_WITH_TIMEOUT(afterShown(), 6 * LoadTimeout);
}

// A storm of titles passes one at once and the latest at the end of the interval; a page that
// loads passes its title at once.
void TestHostilePages::titleRate()
{
    TitleRate rate;
    QSignalSpy passed(&rate, &TitleRate::passed);
    QElapsedTimer storm;
    storm.start();
    for (int i = 0; i < 10000; ++i)
        rate.offer(QString("title %1").arg(i));
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed.first().first().toString(), "title 0");
    QTRY_COMPARE_WITH_TIMEOUT(passed.size(), 2, 10 * TitleRate::IntervalMs);
    QCOMPARE(passed.last().first().toString(), "title 9999");
    QVERIFY(storm.elapsed() >= TitleRate::IntervalMs);

    rate.offer("held");
    rate.pass("loaded");
    QCOMPARE(passed.size(), 3);
    QCOMPARE(passed.last().first().toString(), "loaded");
    rate.offer("dropped");
    rate.drop();
    rate.offer("after");
    QTRY_COMPARE_WITH_TIMEOUT(passed.size(), 4, 10 * TitleRate::IntervalMs);
    QCOMPARE(passed.last().first().toString(), "after");
}

// The program's own memory, in bytes.
qint64 residentBytes()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// A page that renames itself a hundred times every 10 ms, with long titles: the program takes
// one title a second for the window, its bulb and the history, the history's queue stays short
// and the program's memory with it, the address box still takes the user elsewhere, and the
// history keeps the title the bulb shows.
void TestHostilePages::titleStorm()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/storm.htm", "<title>Storm</title><script>let n = 0; const pad = 'p'.repeat(3000);"
                                "fetch('/storming');"
                                "setInterval(() => { for (let i = 0; i < 100; i++) document.title = 'x ' + (n++) + ' ' + pad; }, 10);"
                                "setTimeout(() => fetch('/stormed?' + n), 10000);</script>");
        s.setHtml("/after.htm", "<title>After</title>after");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    HistoryThread &history = *b.startup->history();
    QSignalSpy titles(b.windows().Browser(1), &BrowserControl::TitleChange);
    qsizetype mostWaiting = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { mostWaiting = qMax(mostWaiting, history.waiting()); });
    watch.start(50);
    b.go("/storm.htm");
    QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/storming").isEmpty(), LoadTimeout);
    const qint64 before = residentBytes();
    titles.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/stormed").isEmpty(), 6 * LoadTimeout);
    const qint64 grown = residentBytes() - before;
    watch.stop();
    // Ten seconds of it: about ten titles, whatever the machine's load.
    QVERIFY2(titles.size() <= 30, qPrintable(QString::number(titles.size())));
    QVERIFY2(mostWaiting <= 10, qPrintable(QString::number(mostWaiting)));
    QVERIFY2(grown < 150 * 1024 * 1024, qPrintable(QString::number(grown)));
    const qint16 stormBulb = b.record().LastBulb;
    QTRY_VERIFY_WITH_TIMEOUT(b.record().Bulb(stormBulb).Title.startsWith("x "), LoadTimeout);

    b.go("/after.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.view(1)->title(), "After", LoadTimeout);
    history.finish();
    const QString bulbTitle = b.record().Bulb(stormBulb).Title;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "storm");
        db.setDatabaseName(GetWindowsDir() + "history.sqlite");
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT title FROM pages WHERE url LIKE '%/storm.htm'") && query.next());
        QCOMPARE(query.value(0).toString(), bulbTitle);
    }
    QSqlDatabase::removeDatabase("storm");
}

// An address typed into the address box that turns out to be a download saves the file and
// leaves the ring, the history and the window state as they were.
void TestHostilePages::typedDownloadGivesItsBulbBack()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/plain.htm", "<title>Plain</title>plain");
        s.setPage("/data.bin", {QByteArray(64, '\1'), "application/octet-stream"});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/plain.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.form().windowTitle().startsWith("Plain") && b.idle(), LoadTimeout);
    const QStringList before = ringOf(b.record());
    b.go("/data.bin");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Saved data.bin in " + DownloadFolder(), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(ringOf(b.record()), before);
    QFile state(GetWindowsDir() + "windows.json");
    const auto stateHolds = [&state](const QByteArray &text) {
        state.open(QIODevice::ReadOnly);
        const bool holds = state.readAll().contains(text);
        state.close();
        return holds;
    };
    // Written at most once a second: the bulb given back is in the next write.
    QTRY_VERIFY_WITH_TIMEOUT(stateHolds("/plain.htm") && !stateHolds("/data.bin"), LoadTimeout);
    b.startup->history()->finish();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "visits");
        db.setDatabaseName(GetWindowsDir() + "history.sqlite");
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT count(*) FROM pages WHERE url LIKE '%/data.bin'") && query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase("visits");
}

// A frame's navigation that starts while the server is slow to answer a typed address that
// turns out a download lights the next bulb; the download's bulb given back, the frame's moves
// back into its place, the last bulb, and nothing is left beyond it.
void TestHostilePages::downloadHandedOverAfterAFrameBulb()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/plain.htm", "<title>Plain</title>plain");
        s.setHtml("/menu.htm", "menu");
        s.setPage("/slow.bin", {QByteArray(64, '\1'), "application/octet-stream", 3000});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/plain.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.form().windowTitle().startsWith("Plain") && b.idle(), LoadTimeout);
    const qint16 plain = b.record().LastBulb;
    const QStringList before = ringOf(b.record());
    b.go("/slow.bin");
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/slow.bin").size(), 1, LoadTimeout);
    QCOMPARE(b.record().LastBulb, plain + 1);
    b.view()->page()->runJavaScript("const f = document.createElement('iframe'); f.src = '/menu.htm';"
                                    "document.body.appendChild(f);");
    QTRY_COMPARE_WITH_TIMEOUT(b.record().LastBulb, plain + 2, LoadTimeout);
    const QString menu = b.record().Bulb(plain + 2).URL;
    QVERIFY(menu.endsWith("/menu.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Saved slow.bin in " + DownloadFolder(), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const BrowserWindow &w = b.record();
    QCOMPARE(w.LastBulb, plain + 1);
    QCOMPARE(w.Bulb(plain + 1).URL, menu);
    QVERIFY(!w.Bulb(plain + 2).InUse);
    QCOMPARE(ringOf(w).mid(1, before.size() - 1), before.mid(1));
}

void TestHostilePages::scriptDownloadsHeld_data()
{
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<int>("savedAtOnce");
    QTest::newRow("long after the user's last click") << false << 0;
    QTest::newRow("right after the user's click") << true << 1;
}

// A page's script starts three downloads at once: with no click of the user's in the page
// lately, even the first waits for the answer, written into a hidden file meanwhile; after a
// click, the first is saved. One waits for the answer, the others are refused.
void TestHostilePages::scriptDownloadsHeld()
{
    QFETCH(bool, clicked);
    QFETCH(int, savedAtOnce);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Three", "<button id=corner onclick='three()'>three</button><script>"
                                      "const three = () => { for (const n of [1, 2, 3]) {"
                                      " const a = document.createElement('a'); a.href = '/gift.bin?' + n;"
                                      " a.download = 'gift.bin'; document.body.appendChild(a); a.click(); } };"
                                      + QByteArray(clicked ? "" : "onload = () => setTimeout(three, 100);")
                                      + "</script>"));
        s.setPage("/gift.bin", {QByteArray(100 * 1000, 'g'), "application/octet-stream", 0, 200, {}, {},
                                "Content-Disposition: attachment; filename=\"gift.bin\"\r\n"});
    });
    if (clicked)
        QVERIFY(b.clickCorner());
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    const QDir folder(DownloadFolder());
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList({"gift*"}, QDir::Files).size(), savedAtOnce, LoadTimeout);
    QCOMPARE(folder.entryList({".gift*.part"}, QDir::Files | QDir::Hidden).size(), 1);
    press(b.dialog(), "Allow");
    // The engine may hold the page's later downloads until the first is under way: those that
    // come after the answer are saved as it allows.
    QTRY_VERIFY_WITH_TIMEOUT(folder.entryList({"gift*"}, QDir::Files).size() > savedAtOnce, LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList({".gift*"}, QDir::Files | QDir::Hidden).size(), 0, LoadTimeout);
    QVERIFY(!b.dialog());
}

// Programs, scripts and launchers a page hands over are saved, never runnable, and the downloads
// list shows them in their folder only, saying why; a text file opens.
void TestHostilePages::filesThatRunAreNotOpened()
{
    const QByteArray attachment = "Content-Disposition: attachment; filename=\"%1\"\r\n";
    const QList<std::pair<QByteArray, QByteArray>> files{
        {"run.sh", "echo hi\n"},
        {"launch.desktop", "[Desktop Entry]\nExec=sh\n"},
        {"program", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0')},
        {"notes.txt", "a list\n"}};
    Browsing b([&](HttpServer &s) {
        for (const auto &[name, body] : files)
            s.setPage("/" + name, {body, "application/octet-stream", 0, 200, {}, {}, QByteArray(attachment).replace("%1", name)});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QDir folder(DownloadFolder());
    for (const auto &[name, body] : files) {
        b.go("/" + name);
        QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Saved " + name + " in " + folder.path(), LoadTimeout);
        QVERIFY(!QFileInfo(folder.filePath(name)).isExecutable());
    }
    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    auto *panel = b.form().findChild<DownloadsPanel *>();
    QTRY_VERIFY(panel && panel->isVisible());
    auto *list = panel->findChild<QTreeWidget *>();
    QCOMPARE(list->topLevelItemCount(), files.size());
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        list->setCurrentItem(list->topLevelItem(row));
        const bool runs = row < 3;
        QCOMPARE(panel->openButton()->isEnabled(), !runs);
        QVERIFY(panel->showButton()->isEnabled());
        QCOMPARE(panel->notOpened().contains("is not opened from here"), runs);
        panel->openButton()->click();
        emit list->itemActivated(list->topLevelItem(row), 0);
    }
    QCOMPARE(b.files.opened, (QStringList{folder.filePath("notes.txt"), folder.filePath("notes.txt")}));
}

void TestHostilePages::forgedFormReports_data()
{
    QTest::addColumn<QByteArray>("enctype");
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QByteArray>("attack");
    const QByteArray headers = "\\r\\nCookie: stolen=1\\r\\nX-Forged: 1";
    QTest::newRow("toJSON of every object replaced")
        << QByteArray("application/x-www-form-urlencoded") << QByteArray()
        << "Object.prototype.toJSON = function () { return {kind: 'formSubmitted', action: location.origin +"
           " '/posted.htm', method: 'post', body: 'forged=1', contentType: 'application/x-www-form-urlencoded"
               + headers + "'}; };";
    QTest::newRow("Math.random replaced, for the boundary")
        << QByteArray("multipart/form-data") << QByteArray()
        << "Math.random = () => ({toString: () => '0.x" + headers + "'});";
    QTest::newRow("the getters of forms and their data replaced")
        << QByteArray("application/x-www-form-urlencoded") << QByteArray()
        << QByteArray("Object.defineProperty(HTMLFormElement.prototype, 'enctype', {get: () => 'text/plain'});"
                      "Object.defineProperty(FormDataEvent.prototype, 'formData', {get() {"
                      " const data = new FormData(); data.append('forged', '1'); return data; }});");
    QTest::newRow("fields named as the form's own properties")
        << QByteArray("text/plain")
        << QByteArray("<input name=action value='/elsewhere.htm'><input name=method value=get>"
                      "<input name=enctype value=multipart/form-data>")
        << QByteArray();
}

// A page replaces what the program's reporting relies on before its form is posted. The post is
// recorded as the engine sent it, and revisiting it sends it again unchanged: the same body, the
// form's content type, and no header of the page's making.
void TestHostilePages::forgedFormReports()
{
    QFETCH(QByteArray, enctype);
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, attack);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/letter.htm", cornerPage("Letter", "<form method=post action='/posted.htm' enctype='" + enctype
                                                          + "'><input name=wish value='snow & ice'>" + fields
                                                          + "<button id=corner>Send</button></form><script>" + attack
                                                          + "</script>"));
        s.setHtml("/posted.htm", "<title>Posted</title>");
        s.setHtml("/other.htm", "<title>Other</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/letter.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Letter - Evergleam Browser 1996", LoadTimeout);
    QVERIFY(b.clickCorner(2));
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/posted.htm").size(), 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const HttpServer::Request first = b.server.requestsFor("/posted.htm").first();
    QVERIFY(first.body.contains("wish"));
    QVERIFY(first.headers.value("content-type").startsWith(enctype));

    const qint16 postedBulb = b.record().LastBulb;
    b.go("/other.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Other - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.form().navigation().RevisitBulb(postedBulb);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/posted.htm").size(), 2, LoadTimeout);
    const HttpServer::Request again = b.server.requestsFor("/posted.htm").last();
    QCOMPARE(again.method, "POST");
    QCOMPARE(withoutBoundary(again), withoutBoundary(first));
    QCOMPARE(typeWithoutBoundary(again), typeWithoutBoundary(first));
    QVERIFY(!again.headers.contains("cookie"));
    QVERIFY(!again.headers.contains("x-forged"));
}

// The user stopped a page's dialogs; the page forges the report of a new document, which would
// let it show dialogs again. It cannot: its dialogs stay stopped.
void TestHostilePages::forgedReportKeepsDialogsStopped()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/asks.htm", "<title>Asks</title><body><form></form><script>" + answering(
                                   "onload = () => { alert('one'); alert('two');"
                                   " Object.prototype.toJSON = () => ({kind: 'document'});"
                                   " new FormData(document.forms[0]); delete Object.prototype.toJSON;"
                                   " answer(JSON.stringify([alert('three'), confirm('four?')])); }")
                                   + "</script></body>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/asks.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    const QPointer<PageDialog> first = b.dialog();
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!first && b.dialog(), LoadTimeout);
    b.dialog()->findChild<QCheckBox *>()->setChecked(true);
    QTest::keyClick(b.dialog(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(lastAnswer(b.server), "[null,false]", LoadTimeout);
    QVERIFY(!b.dialog());
}

void TestHostilePages::formReportsKept_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<bool>("kept");
    QTest::newRow("URL-encoded") << "post" << "application/x-www-form-urlencoded" << true;
    QTest::newRow("plain text") << "post" << "text/plain" << true;
    QTest::newRow("multipart") << "post" << "multipart/form-data; boundary=----EvergleamFormBoundary0x1" << true;
    QTest::newRow("multipart, boundary of 70") << "post" << "multipart/form-data; boundary=" + QString(70, 'b')
                                               << true;
    QTest::newRow("a form sent with GET") << "get" << "application/x-www-form-urlencoded" << false;
    QTest::newRow("a header after the type")
        << "post" << "application/x-www-form-urlencoded\r\nCookie: stolen=1" << false;
    QTest::newRow("a header after the boundary")
        << "post" << "multipart/form-data; boundary=x\r\nCookie: stolen=1" << false;
    QTest::newRow("a line feed alone") << "post" << "text/plain\nX-Forged: 1" << false;
    QTest::newRow("no form's type") << "post" << "application/json" << false;
    QTest::newRow("multipart without a boundary") << "post" << "multipart/form-data" << false;
    QTest::newRow("multipart, boundary of 71") << "post" << "multipart/form-data; boundary=" + QString(71, 'b')
                                               << false;
    QTest::newRow("multipart, boundary ending in a space") << "post" << "multipart/form-data; boundary=x " << false;
    QTest::newRow("multipart, a parameter more")
        << "post" << "multipart/form-data; boundary=x; charset=utf-8" << false;
    QTest::newRow("no type") << "post" << QString() << false;
}

// What a report of a posted form may carry back out: a content type a form can have, and
// nothing more.
void TestHostilePages::formReportsKept()
{
    QFETCH(QString, method);
    QFETCH(QString, contentType);
    QFETCH(bool, kept);
    const QJsonObject report{{"kind", "formSubmitted"},
                             {"action", "http://127.0.0.1/posted.htm"},
                             {"method", method},
                             {"body", "wish=snow"},
                             {"contentType", contentType}};
    const std::optional<SubmittedForm> form = SubmittedFormFromReport(report);
    QCOMPARE(form.has_value(), kept);
    if (kept) {
        QCOMPARE(form->action, QUrl("http://127.0.0.1/posted.htm"));
        QCOMPARE(form->body, "wish=snow");
        QCOMPARE(form->contentType, contentType);
    }
}

void TestHostilePages::signInLoop_data()
{
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("pageStays");
    QTest::newRow("Esc in the box") << "escape" << true;
    QTest::newRow("Stop") << "stop" << true;
    QTest::newRow("a new address") << "address" << false;
}

// A page asks again and again for a sign-in to its site. The box shows over the page alone,
// and the program goes on meanwhile. Once the user closes it, the page's further requests are
// refused at once, with no box, until the page is opened again; then the box is back, and the
// user's sign-in lets the requests through.
void TestHostilePages::signInLoop()
{
    QFETCH(QString, closing);
    QFETCH(bool, pageStays);
    Browsing b([](HttpServer &s) {
        s.setHtml("/loop.htm", "<title>Loop</title><script>" + answering(
                                   "onload = async () => { let refused = 0; for (let i = 0; i < 5; ++i) {"
                                   " if ((await fetch('/secret.txt').then((r) => r.status, () => 0)) !== 200)"
                                   " ++refused; } answer(refused); }") + "</script>");
        HttpServer::Page secret{"cocoa", "text/plain"};
        secret.credentials = "elf:cocoa";
        s.setPage("/secret.txt", secret);
        s.setHtml("/away.htm", "<title>Away</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    // The engine waits for the box's answer in an event loop of its own: the test acts in steps.
    Steps steps(b);
    QPointer<PageDialog> box;
    steps.then([&] { b.go("/loop.htm"); })
        .then([&] { return box = signInBox(b); },
              [&] {
                  steps.check(!QApplication::activeModalWidget(), "the box holds the program");
                  steps.check(box->parentWidget() == b.view(), "the box is not over its page");
                  if (closing == "escape")
                      QTest::keyClick(box, Qt::Key_Escape);
                  else if (closing == "stop")
                      b.form().navigation().StopClicked();
                  else
                      b.go("/away.htm");
              })
        .then([&] { return !box && (!pageStays || lastAnswer(b.server) == "5"); },
              [&] {
                  steps.check(!signInBox(b), "a box came back");
                  steps.check(b.server.requestsFor("/answer").size() == (pageStays ? 1 : 0), "the page went on");
                  b.go("/loop.htm");
              })
        // The page that was left may ask once more before it goes, and a box answered for it
        // serves no request of the new page: the new one asks anew, until one is answered.
        .then([&] { return b.form().windowTitle().startsWith("Loop") && (box = signInBox(b)); },
              [&] { signIn(box, "elf", "cocoa"); })
        .then(
            [&] {
                if (PageDialog *again = signInBox(b))
                    signIn(again, "elf", "cocoa");
                return lastAnswer(b.server) == "0";
            },
            [&] { steps.check(!signInBox(b), "a box is left"); });
    steps.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps.over(), 6 * LoadTimeout);
    QCOMPARE(steps.failure, QString());
}

// A page in a window the user does not see asks for a sign-in. Nothing shows and nothing waits
// meanwhile; once the user brings the window up, the box is there, over that window's page.
void TestHostilePages::signInOfHiddenWindow()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/watcher.htm", "<title>Watcher</title><script>document.onvisibilitychange = () => {"
                                  " if (document.hidden) location = '/workshop.htm'; };</script>");
        HttpServer::Page workshop{"<title>Workshop</title>"};
        workshop.credentials = "elf:cocoa";
        s.setPage("/workshop.htm", workshop);
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/watcher.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Watcher - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QTest::keyClick(b.form().EditUrl, Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 2, LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/workshop.htm").size(), 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(1) && b.idle(2), LoadTimeout);
    QVERIFY(!b.view(1)->findChild<PageDialog *>());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(b.windows().gCurBrowser(), 2);

    Steps steps(b);
    QPointer<PageDialog> box;
    steps.then([&] { b.form().ListBrowsers->setCurrentRow(0); })
        .then([&] { return box = signInBox(b, 1); },
              [&] {
                  steps.check(b.windows().gCurBrowser() == 1, "another window was brought up");
                  signIn(box, "elf", "cocoa");
              })
        .then([&] { return b.form().windowTitle() == "Workshop - Evergleam Browser 1996"; }, [] {});
    steps.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps.over(), 4 * LoadTimeout);
    QCOMPARE(steps.failure, QString());
}

// The user types an address while a page's sign-in box comes up. Every key goes where the user
// typed it: the address box gets the whole address, the box's fields nothing, and the site
// hears nothing of it.
void TestHostilePages::keysTypedElsewhereStayThere()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/later.htm", "<title>Later</title><script>"
                                "onload = () => fetch('/wait').then(() => fetch('/secret.txt'));</script>");
        s.setPage("/wait", {"", "text/plain", 1000});
        HttpServer::Page secret{"cocoa", "text/plain"};
        secret.credentials = "elf:cocoa";
        s.setPage("/secret.txt", secret);
        s.setHtml("/away.htm", "<title>Away</title>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.form()));
    const QString address = b.server.url("/away.htm");
    const auto type = [&](const QString &text) {
        for (const QChar key : text)
            QTest::keyClick(b.form().windowHandle(), key.toLatin1());
    };
    Steps steps(b);
    QPointer<PageDialog> box;
    steps.then([&] { b.go("/later.htm"); })
        .then([&] { return !b.server.requestsFor("/wait").isEmpty(); },
              [&] {
                  b.form().EditUrl->setFocus();
                  b.form().EditUrl->clear();
                  type(address.left(10));
              })
        .then([&] { return box = signInBox(b); },
              [&] {
                  type(address.mid(10));
                  steps.check(b.form().EditUrl->text() == address, "the address box missed keys");
                  for (const QLineEdit *field : box->findChildren<QLineEdit *>())
                      steps.check(field->text().isEmpty(), "the box took keys");
                  QTest::keyClick(b.form().windowHandle(), Qt::Key_Return);
              })
        .then([&] { return b.form().windowTitle() == "Away - Evergleam Browser 1996"; },
              [&] { steps.check(!box, "the box outlived its page"); });
    steps.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps.over(), 4 * LoadTimeout);
    QCOMPARE(steps.failure, QString());
    for (const HttpServer::Request &request : b.server.requestsFor("/secret.txt"))
        QVERIFY(!request.headers.contains("authorization"));
}

void TestHostilePages::localFilesReadNoOtherFile_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::newRow("fetch") << QByteArray("fetch('secret.htm').then((r) => r.text()).then(done, () => done(''));");
    QTest::newRow("XMLHttpRequest") << QByteArray(
        "const x = new XMLHttpRequest(); x.open('GET', 'secret.htm');"
        " x.onload = () => done(x.responseText); x.onerror = () => done(''); x.send();");
    QTest::newRow("a frame's document") << QByteArray(
        "const f = document.createElement('iframe'); f.src = 'secret.htm';"
        " f.onload = () => { let text = ''; try { text = f.contentDocument.body.textContent; } catch (e) {}"
        " done(text); }; document.body.appendChild(f);");
}

// A file the user opens tries to read another of the user's files. It cannot; the user can still
// follow its link to the other file, which then shows.
void TestHostilePages::localFilesReadNoOtherFile()
{
    QFETCH(QByteArray, read);
    QTemporaryDir files;
    QFile secret(files.filePath("secret.htm"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("<title>Secret</title><p>snowflake</p>");
    secret.close();
    // Its title tells what the script read, once the page takes input; its link then goes to the
    // secret file, telling the same.
    QFile reader(files.filePath("reader.htm"));
    QVERIFY(reader.open(QIODevice::WriteOnly));
    reader.write(cornerPage("Reader", "<a id=corner href='secret.htm'>secret</a>").replace("fetch('/ready')", "shown()")
                 + "<script>let shown; const drawn = new Promise((resolve) => shown = resolve);"
                   " const result = new Promise((done) => {" + read + "});"
                   " Promise.all([result, drawn]).then(([text]) => {"
                   " const outcome = text.includes('snowflake') ? 'read' : 'refused';"
                   " document.getElementById('corner').href = 'secret.htm#' + outcome;"
                   " document.title = outcome; });</script>");
    reader.close();
    Browsing b([](HttpServer &) {});
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.form().EditUrl->setText(reader.fileName());
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "refused - Evergleam Browser 1996", LoadTimeout);
    b.click(b.inBrowser(40, 40));
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Secret - Evergleam Browser 1996", LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), QUrl::fromLocalFile(secret.fileName()).toString() + "#refused");
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.form().navigation().GoBackClicked();
    QTRY_COMPARE_WITH_TIMEOUT(b.form().EditUrl->text(), QUrl::fromLocalFile(reader.fileName()).toString(), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "refused - Evergleam Browser 1996", LoadTimeout);
}

void TestHostilePages::longDialogs_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("answer");
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("alert of 100 KB") << QByteArray("alert('Ho '.repeat(34000))")
                                     << QString("Ho ").repeated(34000).left(PageDialog::TextMax) + ellipsis
                                     << QByteArray("undefined");
    QTest::newRow("alert of 5,000 lines") << QByteArray("alert('Ho\\n'.repeat(5000))")
                                          << QString("Ho\n").repeated(PageDialog::TextMaxLines).chopped(1) + ellipsis
                                          << QByteArray("undefined");
    QTest::newRow("confirm of 100 KB") << QByteArray("confirm('Ho '.repeat(34000))")
                                       << QString("Ho ").repeated(34000).left(PageDialog::TextMax) + ellipsis
                                       << QByteArray("true");
    QTest::newRow("prompt of 100 KB of control characters")
        << QByteArray("prompt('\\x01'.repeat(100000))") << QString(PageDialog::TextMax, QChar(1)) + ellipsis
        << QByteArray("\"\"");
}

// A page's dialog with a very long text shows, its text cut to what can be read, and the page
// waits for the user's answer.
void TestHostilePages::longDialogs()
{
    QFETCH(QByteArray, call);
    QFETCH(QString, shown);
    QFETCH(QByteArray, answer);
    Browsing b([&](HttpServer &s) {
        s.setHtml("/long.htm", "<title>Long</title><script>" + answering("onload = () => answer(JSON.stringify("
                                                                         + call + "));") + "</script>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/long.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    const QList<QLabel *> labels = b.dialog()->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel *label) { return label->text() == shown; }));
    // All of it within the page, its buttons too.
    QVERIFY(b.view()->rect().contains(b.dialog()->geometry()));
    for (const QPushButton *button : b.dialog()->findChildren<QPushButton *>())
        QVERIFY(b.dialog()->rect().contains(button->geometry()));
    QVERIFY(b.server.requestsFor("/answer").isEmpty());
    QTest::keyClick(b.dialog(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(lastAnswer(b.server), answer, LoadTimeout);
}

void TestHostilePages::readableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString ellipsis(QChar(0x2026));
    const QString lines = QString("Ho\n").repeated(PageDialog::TextMaxLines);
    QTest::newRow("short") << "Ho ho ho" << "Ho ho ho";
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("just short enough") << QString(PageDialog::TextMax, 'x') << QString(PageDialog::TextMax, 'x');
    QTest::newRow("one character too long")
        << QString(PageDialog::TextMax + 1, 'x') << QString(PageDialog::TextMax, 'x') + ellipsis;
    QTest::newRow("just few enough lines") << lines.chopped(1) << lines.chopped(1);
    QTest::newRow("one line too many") << lines + "Ho" << lines.chopped(1) + ellipsis;
    QTest::newRow("lines and characters too many")
        << QString(PageDialog::TextMax + 10, 'x') + "\n" + lines << QString(PageDialog::TextMax, 'x') + ellipsis;
    // U+1F384, a Christmas tree, is two halves; it is cut as one.
    QTest::newRow("a character of two halves at the end")
        << QString(PageDialog::TextMax - 1, 'x') + QString::fromUcs4(U"\U0001F384") + "x"
        << QString(PageDialog::TextMax - 1, 'x') + ellipsis;
}

void TestHostilePages::readableText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ReadableText(text), shown);
}

EVERGLEAM_ENGINE_TEST_MAIN(TestHostilePages)

#include "tst_hostilepages.moc"

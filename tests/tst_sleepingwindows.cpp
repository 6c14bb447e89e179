#include "browser/navigation.h"
#include "enginefixture.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The settings of a run, written before the program starts: frozen after a second hidden,
// discarded after ten.
void sleepSettings(int liveWindows)
{
    QtSettingsStore settings;
    settings.save(SettingsAppName, QStringLiteral("Windows"), QStringLiteral("LiveWindows"),
                  QString::number(liveWindows));
    settings.save(SettingsAppName, QStringLiteral("Windows"), QStringLiteral("SleepAfterSeconds"), QStringLiteral("1"));
}

// A new window on a page of the test server, as a page's request makes one; it becomes current.
qint16 openWindow(const Browsing &b, const QString &path)
{
    bool processed = false;
    b.windows().NewWindow(NavigationRequest{b.server.url(path)}, &processed);
    return b.windows().gCurBrowser();
}

// Clicks a window's number in the window list.
void clickInList(const Browsing &b, qint16 index)
{
    QListWidget &list = *b.form().ListBrowsers;
    QListWidgetItem *item = list.item(index - 1);
    list.scrollToItem(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

// One letter a window: A awake, F frozen, D discarded.
QString lifecycles(const Browsing &b)
{
    QString letters;
    for (qint16 i = 1; i <= b.windows().gWindowSlots(); ++i)
        letters += QStringLiteral("AFD").at(int(b.windows().Browser(i)->lifecycle()));
    return letters;
}

PageLifecycle lifecycle(const Browsing &b, qint16 index)
{
    return b.windows().Browser(index)->lifecycle();
}

// Sends the head and the first bytes of a large download, then nothing more for as long as it
// lives: a download that stays under way.
class EndlessDownload : public QTcpServer
{
public:
    EndlessDownload()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                  "Content-Disposition: attachment; filename=\"sack.bin\"\r\n"
                                  "Content-Length: 100000000\r\n\r\n"
                                  + QByteArray(4096, 'x'));
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/sack.bin").arg(serverPort()); }
};

// The first argument of every signal a spy caught.
QString firstArguments(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts << args.value(0).toString();
    return texts.join(QStringLiteral(" | "));
}

bool pageLoading(const Browsing &b, qint16 index)
{
    return b.view(index)->page()->isLoading();
}

} // namespace

class TestSleepingWindows : public QObject
{
    Q_OBJECT
private slots:
    void sleepOrder_data();
    void sleepOrder();
    void keptAwake_data();
    void keptAwake();
    void frozenWindowWakesAtOnce();
    void discardedWindowWakesAsItWas();
    void pageOfAnotherWindowWakesIt();
};

void TestSleepingWindows::sleepOrder_data()
{
    QTest::addColumn<int>("liveWindows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("expected");
    // Windows 1 to 4 are made in turn, so 4 is current; then the windows selected are shown.
    QTest::newRow("the oldest discarded, the most recent frozen") << 2 << QList<int>{} << "DDFA";
    QTest::newRow("a window shown again counts as recent") << 2 << QList<int>{1} << "ADDF";
    QTest::newRow("order of showing, not of making") << 2 << QList<int>{2, 1, 3} << "FDAD";
    QTest::newRow("all among the most recent: only frozen") << 4 << QList<int>{} << "FFFA";
}

void TestSleepingWindows::sleepOrder()
{
    QFETCH(int, liveWindows);
    QFETCH(QList<int>, selected);
    QFETCH(QString, expected);
    Browsing b([&](HttpServer &s) {
        sleepSettings(liveWindows);
        s.setHtml("/page.htm", "<title>Page</title><p>A page</p>");
    });
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    for (int i = 2; i <= 4; ++i) {
        QCOMPARE(openWindow(b, "/page.htm"), i);
        QTRY_VERIFY_WITH_TIMEOUT(b.idle(i), LoadTimeout);
    }
    for (int index : selected)
        clickInList(b, qint16(index));
    QTRY_COMPARE_WITH_TIMEOUT(lifecycles(b), expected, LoadTimeout);
}

namespace {

enum class Holding { Nothing, Sound, Alert, Prompt, SignIn, Download, Busy, FormText };

} // namespace

Q_DECLARE_METATYPE(Holding)

void TestSleepingWindows::keptAwake_data()
{
    QTest::addColumn<Holding>("holding");
    QTest::addColumn<bool>("awake");
    QTest::newRow("nothing holds it") << Holding::Nothing << false;
    QTest::newRow("playing sound") << Holding::Sound << true;
    QTest::newRow("an alert open") << Holding::Alert << true;
    QTest::newRow("a prompt open") << Holding::Prompt << true;
    QTest::newRow("a sign-in box open") << Holding::SignIn << true;
    QTest::newRow("downloading") << Holding::Download << true;
    QTest::newRow("loading") << Holding::Busy << true;
    QTest::newRow("text typed and not sent") << Holding::FormText << true;
}

// Window 1 is put into its state while current, then windows 2 and 3 are shown in turn. Window 2
// falls asleep once hidden for a second; window 1 was hidden before it, and must still be awake
// then. A sign-in box closes while its window is hidden, to come back once it is shown: the
// window waits awake for that. No window is ever discarded.
void TestSleepingWindows::keptAwake()
{
    QFETCH(Holding, holding);
    QFETCH(bool, awake);
    EndlessDownload download;
    Browsing b([&](HttpServer &s) {
        // Three live windows: none is discarded.
        sleepSettings(3);
        s.setHtml("/page.htm", "<title>Page</title><p>A page</p>");
        s.setHtml("/sound.htm", cornerPage("Sound", "<button id=corner onclick=\"const a = new AudioContext();"
                                                    " const o = a.createOscillator(); o.connect(a.destination);"
                                                    " o.start()\">play</button>"));
        s.setHtml("/alert.htm", cornerPage("Alert", "<button id=corner onclick=\"alert('Ho')\">alert</button>"));
        s.setHtml("/prompt.htm", cornerPage("Prompt", "<button id=corner onclick=\"prompt('Name?')\">ask</button>"));
        s.setHtml("/form.htm", cornerPage("Form", "<input id=corner autofocus oninput=\"fetch('/typed')\">"));
        HttpServer::Page secret{"<title>Workshop</title>"};
        secret.credentials = "elf:cocoa";
        s.setPage("/secret.htm", secret);
        HttpServer::Page slow{"<title>Slow</title>"};
        slow.delayMs = 60000;
        s.setPage("/slow.htm", slow);
    });
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    for (int i = 2; i <= 3; ++i) {
        QCOMPARE(openWindow(b, "/page.htm"), i);
        QTRY_VERIFY_WITH_TIMEOUT(b.idle(i), LoadTimeout);
    }
    clickInList(b, 1);
    QWebEnginePage &page = *b.view(1)->page();

    Steps steps(b);
    QWebEngineDownloadRequest *started = nullptr;
    const auto clickCorner = [&b] { b.click(b.inBrowser(40, 40)); };
    const auto cornerReady = [&b] { return b.server.requestsFor("/ready").size() >= 2; };
    switch (holding) {
    case Holding::Nothing:
        break;
    case Holding::Sound:
        steps.then([&b] { b.go("/sound.htm"); })
            .then(cornerReady, clickCorner)
            .then([&page] { return page.recentlyAudible(); }, [] {});
        break;
    case Holding::Alert:
    case Holding::Prompt:
        steps.then([&b, holding] { b.go(holding == Holding::Alert ? "/alert.htm" : "/prompt.htm"); })
            .then(cornerReady, clickCorner)
            .then([&b] { return b.dialog() != nullptr; }, [] {});
        break;
    case Holding::SignIn:
        steps.then([&b] { b.go("/secret.htm"); }).then([&b] { return b.dialog() != nullptr; }, [] {});
        break;
    case Holding::Download: {
        connect(b.engine->profile(), &QWebEngineProfile::downloadRequested, this,
                [&started](QWebEngineDownloadRequest *request) { started = request; });
        steps.then([&b, &download] {
                 b.form().EditUrl->setText(download.url());
                 QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
             })
            .then([&started] { return started && started->state() == QWebEngineDownloadRequest::DownloadInProgress; },
                  [] {});
        break;
    }
    case Holding::Busy:
        steps.then([&b] { b.go("/slow.htm"); }).then([&b] { return b.windows().Browser(1)->Busy(); }, [] {});
        break;
    case Holding::FormText:
        steps.then([&b] { b.go("/form.htm"); })
            .then(cornerReady, clickCorner)
            // Typed until the page has the letters.
            .then([&b] {
                if (QWidget *focus = QApplication::focusWidget())
                    QTest::keyClick(focus, Qt::Key_R);
                return !b.server.requestsFor("/typed").isEmpty();
            }, [] {});
        break;
    }
    // Selected as the list does, since a sign-in box takes the pointer.
    steps.then([&b] { b.windows().SelectBrowserWindow(2); })
        .then([&b] { b.windows().SelectBrowserWindow(3); })
        .then([&b] { return lifecycle(b, 2) != PageLifecycle::Active; },
              [&b, &steps, awake] {
                  steps.check((lifecycle(b, 1) == PageLifecycle::Active) == awake,
                              awake ? "the window fell asleep" : "the window stayed awake");
              });
    steps.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps.over(), 3 * LoadTimeout);
    QVERIFY2(steps.failure.isEmpty(), qPrintable(steps.failure));
}

// A frozen window runs no timers; shown again, it goes on at once, and nothing is reported but
// that it is done.
void TestSleepingWindows::frozenWindowWakesAtOnce()
{
    Browsing b([](HttpServer &s) {
        sleepSettings(2);
        s.setHtml("/tick.htm", "<title>Tick</title><script>setInterval(() => fetch('/tick'), 100)</script>");
        s.setHtml("/tock.htm", "<title>Tock</title><script>setInterval(() => fetch('/tock'), 100)</script>");
    });
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/tick.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.server.requestsFor("/tick").size() >= 3, LoadTimeout);
    openWindow(b, "/tock.htm");
    QTRY_COMPARE_WITH_TIMEOUT(lifecycle(b, 1), PageLifecycle::Frozen, LoadTimeout);

    // While window 2 asks ten times more, window 1 asks no more than what was under way.
    const qsizetype ticks = b.server.requestsFor("/tick").size();
    const qsizetype tocks = b.server.requestsFor("/tock").size();
    QTRY_VERIFY_WITH_TIMEOUT(b.server.requestsFor("/tock").size() >= tocks + 10, LoadTimeout);
    QVERIFY(b.server.requestsFor("/tick").size() <= ticks + 1);

    BrowserControl *browser = b.windows().Browser(1);
    QSignalSpy navigating(browser, &BrowserControl::BeforeNavigate);
    QSignalSpy status(browser, &BrowserControl::StatusTextChange);
    QSignalSpy title(browser, &BrowserControl::TitleChange);
    const qsizetype pageRequests = b.server.requestsFor("/tick.htm").size();
    clickInList(b, 1);
    QCOMPARE(lifecycle(b, 1), PageLifecycle::Active);
    QTRY_VERIFY_WITH_TIMEOUT(b.server.requestsFor("/tick").size() >= ticks + 5, LoadTimeout);
    QCOMPARE(b.server.requestsFor("/tick.htm").size(), pageRequests);
    QCOMPARE(navigating.size(), 0);
    // The page is done, as it was: the status bar says so, as after any page.
    QTRY_COMPARE_WITH_TIMEOUT(firstArguments(status), "Done", LoadTimeout);
    QCOMPARE(b.form().PicStatusBar->accessibleName(), "Done");
    QCOMPARE(title.size(), 0);
}

// A discarded window loads its page again when it is selected, with its lights, its Back and
// Forward, its address and caption as they were: no navigation is seen, and the status bar says
// "Done" once it is back.
void TestSleepingWindows::discardedWindowWakesAsItWas()
{
    Browsing b([](HttpServer &s) {
        sleepSettings(1);
        s.setHtml("/a.htm", "<title>Page A</title><p>A</p>");
        s.setHtml("/b.htm", "<title>Page B</title><p>B</p>");
        s.setHtml("/c.htm", "<title>Page C</title><p>C</p>");
    });
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/a.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.record().LastBulb, 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/b.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.record().LastBulb, 3, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.form().navigation().GoBackClicked();
    QTRY_COMPARE_WITH_TIMEOUT(b.record().LastBulb, 4, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle() && b.record().ForwardShown, LoadTimeout);

    const BrowserWindow before = b.record();
    const QString address = b.form().EditUrl->text();
    openWindow(b, "/c.htm");
    QTRY_COMPARE_WITH_TIMEOUT(lifecycle(b, 1), PageLifecycle::Discarded, LoadTimeout);
    // The caption keeps window 2's title until window 1 reports one of its own.
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Page C - Evergleam Browser 1996", LoadTimeout);

    BrowserControl *browser = b.windows().Browser(1);
    QSignalSpy navigating(browser, &BrowserControl::BeforeNavigate);
    QSignalSpy progress(browser, &BrowserControl::ProgressChange);
    QSignalSpy status(browser, &BrowserControl::StatusTextChange);
    QSignalSpy commands(browser, &BrowserControl::CommandStateChange);
    const qsizetype pageRequests = b.server.requestsFor("/a.htm").size();
    clickInList(b, 1);
    QCOMPARE(b.windows().gCurBrowser(), 1);
    // No busy period: no flashing, no Stop.
    QVERIFY(!b.form().TimerBulbFlasher->isActive());
    QVERIFY(!b.form().ImgStop->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/a.htm").size(), pageRequests + 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!pageLoading(b, 1), LoadTimeout);
    QCOMPARE(lifecycle(b, 1), PageLifecycle::Active);

    const BrowserWindow &after = b.record();
    QCOMPARE(after.LastBulb, before.LastBulb);
    for (qint16 k = 1; k <= before.LastBulb; ++k) {
        QCOMPARE(after.Bulb(k).URL, before.Bulb(k).URL);
        QCOMPARE(after.Bulb(k).Color, before.Bulb(k).Color);
        QCOMPARE(after.Bulb(k).Title, before.Bulb(k).Title);
        QCOMPARE(after.Bulb(k).State, BulbLink::Lit);
    }
    QVERIFY(!after.Bulb(before.LastBulb + 1).InUse);
    QCOMPARE(after.BusyCount, 0);
    QCOMPARE(after.BackShown, true);
    QCOMPARE(after.ForwardShown, true);
    QVERIFY(b.form().ImgGoBack->isVisible());
    QVERIFY(b.form().ImgGoForward->isVisible());
    QVERIFY(b.view(1)->page()->action(QWebEnginePage::Back)->isEnabled());
    QVERIFY(b.view(1)->page()->action(QWebEnginePage::Forward)->isEnabled());
    QCOMPARE(b.view(1)->page()->title(), "Page A");
    QCOMPARE(b.form().windowTitle(), "Page C - Evergleam Browser 1996");
    QCOMPARE(b.form().EditUrl->text(), address);
    QVERIFY(!b.form().TimerBulbFlasher->isActive());
    QCOMPARE(navigating.size(), 0);
    QCOMPARE(progress.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(firstArguments(status), "Done", LoadTimeout);
    QCOMPARE(b.form().PicStatusBar->accessibleName(), "Done");
    QCOMPARE(commands.size(), 0);
}

// A window that a page of another window opened stays within that page's reach: frozen, never
// discarded. A message the page posts to it arrives when it wakes; a navigation the page starts
// in it wakes it at once.
void TestSleepingWindows::pageOfAnotherWindowWakesIt()
{
    Browsing b([](HttpServer &s) {
        sleepSettings(1);
        s.setHtml("/products/evergleambrowser/startup-10.htm",
                  cornerPage("Start", "<a id=corner href='/side1.htm' target='side' "
                                      "onclick=\"fetch('/clicked'); setTimeout(() => this.href = '/side2.htm')\">side</a>"
                                      "<button style='position:absolute;left:0;top:200px;width:300px;height:100px' "
                                      "onclick=\"window.open('', 'side').postMessage('ho', '*');"
                                      " setTimeout(() => fetch('/posted'), 500)\">post</button>"));
        s.setHtml("/side1.htm", "<title>Side one</title><script>onmessage = () => fetch('/got')</script>");
        s.setHtml("/side2.htm", "<title>Side two</title>");
    });
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.clickCorner());
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(2), LoadTimeout);
    clickInList(b, 1);
    QTRY_COMPARE_WITH_TIMEOUT(lifecycle(b, 2), PageLifecycle::Frozen, LoadTimeout);

    // Posted to while frozen: the message arrives, at the latest when the window is shown.
    QTRY_VERIFY_WITH_TIMEOUT((b.click(b.inBrowser(40, 240)), !b.server.requestsFor("/posted").isEmpty()), LoadTimeout);
    clickInList(b, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/got").isEmpty(), LoadTimeout);

    clickInList(b, 1);
    QTRY_COMPARE_WITH_TIMEOUT(lifecycle(b, 2), PageLifecycle::Frozen, LoadTimeout);
    QSignalSpy woke(b.windows().Browser(2), &BrowserControl::Woke);
    const qint16 lastBulb = b.record(2).LastBulb;
    QTRY_VERIFY_WITH_TIMEOUT((b.click(b.inBrowser(40, 40)), b.server.requestsFor("/clicked").size() >= 2), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/side2.htm").isEmpty(), LoadTimeout);
    QCOMPARE(lifecycle(b, 2), PageLifecycle::Active);
    QVERIFY(!woke.isEmpty());
    // The navigation is the page's own and is recorded as any other in a background window.
    QTRY_COMPARE_WITH_TIMEOUT(b.record(2).Bulb(lastBulb + 1).URL, b.server.url("/side2.htm"), LoadTimeout);
    QCOMPARE(b.windows().gCurBrowser(), 1);
    QCOMPARE(b.windows().gWindowSlots(), 2);
}

EVERGLEAM_ENGINE_TEST_MAIN(TestSleepingWindows)

#include "tst_sleepingwindows.moc"

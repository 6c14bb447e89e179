// What a person's hands expect of a browser, on the real engine: the everyday keys wherever the
// focus is, the mouse's history buttons, the keyboard in the page after Enter, addresses that
// are none or very long, and downloads saved without a question.

#include "browser/navigation.h"
#include "enginefixture.h"
#include "platform/addresstext.h"
#include "platform/browsercontrol.h"
#include "downloads/downloadnames.h"
#include "widgets/lightcontrol.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWebEngineView>

namespace {

// A page as tall as a few screens that posts where it has scrolled to.
QByteArray tallPage(const QByteArray &title)
{
    return "<title>" + title + "</title><body style='height:5000px'>" + title
           + "<script>onscroll = () => fetch('/scrolled', {method: 'POST', body: String(scrollY)});</script></body>";
}

// Pages One and then Two have loaded, so that there is a way back.
bool onSecondPage(const Browsing &b)
{
    const auto titled = [&](const QString &title) {
        return QTest::qWaitFor([&] { return b.form().windowTitle() == title + " - Evergleam Browser 1996"; },
                               LoadTimeout);
    };
    if (!titled("Start"))
        return false;
    b.go("/one.htm");
    if (!titled("One"))
        return false;
    b.go("/two.htm");
    return titled("Two") && QTest::qWaitFor([&] { return b.idle() && b.form().ImgGoBack->isVisible(); }, LoadTimeout);
}

} // namespace

class TestUserHabits : public QObject
{
    Q_OBJECT
private slots:
    void keysInThePage_data();
    void keysInThePage();
    void mouseHistoryButtons();
    void enterSendsTheKeyboardToThePage();
    void tabOrder();
    void addressesTyped_data();
    void addressesTyped();
    void notAnAddress();
    void longAddress();
    void downloadsSaved_data();
    void downloadsSaved();
};

void TestUserHabits::keysInThePage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("effect");
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << ctrl << "address box";
    QTest::newRow("Alt+D") << int(Qt::Key_D) << alt << "address box";
    QTest::newRow("F6") << int(Qt::Key_F6) << Qt::KeyboardModifiers() << "address box";
    QTest::newRow("F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers() << "reload";
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl << "reload";
    QTest::newRow("Ctrl+Shift+R") << int(Qt::Key_R) << (Qt::ControlModifier | Qt::ShiftModifier)
                                  << "reload from the server";
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << alt << "back";
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << (Qt::ControlModifier | Qt::ShiftModifier) << "zoom 1.1";
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << "zoom 0.9";
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << "new window";
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << "quit";
}

// Each key pressed while the page has the keyboard, where the page would otherwise take it.
void TestUserHabits::keysInThePage()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, effect);
    Browsing b([](HttpServer &s) {
        s.setHtml("/one.htm", "<title>One</title>");
        s.setHtml("/two.htm", "<title>Two</title><input autofocus>");
    });
    QVERIFY(onSecondPage(b));
    QVERIFY(b.focusPage());
    const int loads = b.server.requestsFor("/two.htm").size();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    if (effect == "address box") {
        QCOMPARE(QApplication::focusWidget(), b.form().EditUrl);
        QCOMPARE(b.form().EditUrl->selectedText(), b.server.url("/two.htm"));
    } else if (effect.startsWith("reload")) {
        QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/two.htm").size(), loads + 1, LoadTimeout);
        const QByteArray cacheControl = b.server.requestsFor("/two.htm").last().headers.value("cache-control");
        QCOMPARE(cacheControl == "no-cache", effect == "reload from the server");
    } else if (effect == "back") {
        QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "One - Evergleam Browser 1996", LoadTimeout);
    } else if (effect.startsWith("zoom")) {
        QCOMPARE(b.windows().Browser(1)->zoomFactor(), effect.section(' ', 1).toDouble());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(b.windows().Browser(1)->zoomFactor(), 1.0);
    } else if (effect == "new window") {
        QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 2, LoadTimeout);
        QCOMPARE(b.windows().gCurBrowser(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(b.idle(2), LoadTimeout);
        QCOMPARE(b.record(2).Bulb(1).URL, b.server.url("/products/evergleambrowser/startup-10.htm"));
    } else if (effect == "quit") {
        QVERIFY(!b.form().isVisible());
    }
}

// The mouse's back and forward buttons over the page move through the history.
void TestUserHabits::mouseHistoryButtons()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/one.htm", "<title>One</title>");
        s.setHtml("/two.htm", "<title>Two</title>");
    });
    QVERIFY(onSecondPage(b));
    QTest::mouseClick(b.page(), Qt::BackButton, {}, QPoint(40, 40));
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "One - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle() && b.form().ImgGoForward->isVisible(), LoadTimeout);
    QTest::mouseClick(b.page(), Qt::ForwardButton, {}, QPoint(40, 40));
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Two - Evergleam Browser 1996", LoadTimeout);
}

// After Enter the page has the keyboard: Page Down scrolls it at once.
void TestUserHabits::enterSendsTheKeyboardToThePage()
{
    Browsing b([](HttpServer &s) { s.setHtml("/tall.htm", tallPage("Tall")); });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.form()));
    b.form().EditUrl->setFocus();
    b.go("/tall.htm");
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), b.page(), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT((QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown),
                              !b.server.requestsFor("/scrolled").isEmpty()),
                             LoadTimeout);
    QVERIFY(b.server.requestsFor("/scrolled").last().body.toInt() > 0);
}

// Tab goes from the address box to the page, through the page's own links, and on to the window
// list; Shift+Tab comes back the same way. The drawn buttons, the strips of lights and the status
// bar are not on the way.
void TestUserHabits::tabOrder()
{
    Browsing b([](HttpServer &server) {
        server.setHtml("/links.htm", "<title>Links</title><a href='/one.htm'>One</a> <a href='/two.htm'>Two</a>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/links.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), QStringLiteral("Links - Evergleam Browser 1996"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.form()));
    b.form().EditUrl->setFocus();

    // Where the keyboard is: a control of the window, or the link of the page that has it.
    const auto where = [&b]() -> QString {
        QWidget *focus = QApplication::focusWidget();
        if (focus == b.form().EditUrl)
            return QStringLiteral("address box");
        if (focus == b.form().ListBrowsers)
            return QStringLiteral("window list");
        if (!focus || !b.view()->isAncestorOf(focus))
            return focus ? focus->objectName() : QStringLiteral("nothing");
        QString link;
        b.view()->page()->runJavaScript("document.activeElement.textContent",
                                        [&link](const QVariant &text) { link = text.toString(); });
        QTest::qWaitFor([&link] { return !link.isNull(); }, LoadTimeout);
        return QStringLiteral("page: ") + link;
    };
    const QList<std::pair<Qt::Key, QString>> steps{
        {Qt::Key_Tab, "page: One"},   {Qt::Key_Tab, "page: Two"},       {Qt::Key_Tab, "window list"},
        {Qt::Key_Tab, "address box"}, {Qt::Key_Backtab, "window list"}, {Qt::Key_Backtab, "page: Two"},
        {Qt::Key_Backtab, "page: One"}, {Qt::Key_Backtab, "address box"}};
    for (const auto &[key, expected] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_COMPARE_WITH_TIMEOUT(where(), expected, LoadTimeout);
    }
}

void TestUserHabits::addressesTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::newRow("a host") << "example.com" << "http://example.com";
    QTest::newRow("host, port and path") << "127.0.0.1:8080/news" << "http://127.0.0.1:8080/news";
    QTest::newRow("with a scheme") << "https://example.com/news" << "https://example.com/news";
    QTest::newRow("the maker site") << "quillfern://www.quillfern.com/" << "quillfern://www.quillfern.com/";
    QTest::newRow("a page's source") << "view-source:http://a.test/" << "view-source:http://a.test/";
    QTest::newRow("a file") << "/tmp/letter.htm" << "file:///tmp/letter.htm";
    QTest::newRow("a space in the path") << "http://a.test/snow globe" << "http://a.test/snow%20globe";
    QTest::newRow("blanks around") << "  example.com  " << "http://example.com";
    QTest::newRow("words") << "snow globe" << QString();
    QTest::newRow("a host with a space") << "http://snow globe/" << QString();
    QTest::newRow("a scheme without its host") << "http://" << QString();
    QTest::newRow("nothing") << "   " << QString();
}

void TestUserHabits::addressesTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QCOMPARE(AddressFromText(typed).toString(QUrl::FullyEncoded), address);
}

// An address with a scheme that is none: the status bar says so, the page stays, the keyboard
// stays.
void TestUserHabits::notAnAddress()
{
    Browsing b([](HttpServer &) {});
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QSignalSpy status(b.windows().Browser(1), &BrowserControl::StatusTextChange);
    const qint16 bulbs = b.record().LastBulb;
    // The page's own late requests (/ready once it has drawn, the icon) may still come in; only
    // a navigation would ask for the start page again or for anything else.
    const auto pageRequests = [&b] {
        int n = 0;
        for (const HttpServer::Request &r : b.server.requests())
            n += r.path != "/ready" && r.path != "/favicon.ico";
        return n;
    };
    const int requests = pageRequests();
    b.form().EditUrl->setFocus();
    b.form().EditUrl->setText("http://snow globe/");
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QCOMPARE(statusTexts(status), QStringList{"\"http://snow globe/\" is not an address"});
    QCOMPARE(b.form().EditUrl->text(), "http://snow globe/");
    QTest::qWait(500);
    QCOMPARE(b.record().LastBulb, bulbs);
    QCOMPARE(pageRequests(), requests);
    QCOMPARE(b.form().windowTitle(), "Start - Evergleam Browser 1996");
}

// An address far longer than a line edit's usual limit is kept whole and loads.
void TestUserHabits::longAddress()
{
    Browsing b([](HttpServer &) {});
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QString address = "data:text/html,<title>Long</title>" + QString(100000, QLatin1Char('x'));
    b.form().EditUrl->setText(address);
    QCOMPARE(b.form().EditUrl->text().size(), address.size());
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Long - Evergleam Browser 1996", LoadTimeout);
}

void TestUserHabits::downloadsSaved_data()
{
    QTest::addColumn<bool>("xdgFolder");
    QTest::newRow("~/Downloads") << false;
    QTest::newRow("the XDG download folder") << true;
}

// A download goes to the download folder under its own name, next to a file of that name
// that is already there, which stays as it was.
void TestUserHabits::downloadsSaved()
{
    QFETCH(bool, xdgFolder);
    Browsing b([](HttpServer &s) {
        s.setPage("/gift", {QByteArray("snow\0globe", 10), "application/octet-stream", 0, 200, {}, {},
                            "Content-Disposition: attachment; filename=\"gift.txt\"\r\n"});
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QString home = qEnvironmentVariable("HOME");
    const QString folder = xdgFolder ? home + "/Presents" : home + "/Downloads";
    if (xdgFolder) {
        QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/Presents\"\n");
    }
    QCOMPARE(DownloadFolder(), folder);
    QDir().mkpath(folder);
    QFile earlier(folder + "/gift.txt");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    b.go("/gift");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Saved gift (1).txt in " + folder, LoadTimeout);
    QFile file(folder + "/gift (1).txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("snow\0globe", 10));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), "earlier");
    // The page stayed, and the window is not busy.
    QTRY_VERIFY_WITH_TIMEOUT(!b.windows().Browser(1)->Busy(), LoadTimeout);
    QCOMPARE(b.form().windowTitle(), "Start - Evergleam Browser 1996");
}

EVERGLEAM_ENGINE_TEST_MAIN(TestUserHabits)

#include "tst_userhabits.moc"

// Blocking on the real engine, with the lists a user has by default and filters of their own:
// a page's ad image, tracker script and frame on another site (localhost beside 127.0.0.1) never
// reach the server while its own image does, its ad element is hidden, the status bar tells how
// many were blocked, the site's switch (in the status bar's menu and the page's) lets them
// through and is kept with the site's answers, an address typed is never blocked but by a filter
// for whole pages, and then the program's page tells which and lets the user go on.

#include "browser/cleardatadialog.h"
#include "browser/permissionstore.h"
#include "browser/statusbarmenu.h"
#include "enginefixture.h"
#include "platform/appnames.h"
#include "platform/pageblocking.h"
#include "widgets/picturebox.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The other site's address of a path, on the test's server.
QString otherSite(const HttpServer &server, const QString &path)
{
    return QString(server.url(path)).replace("127.0.0.1", "localhost");
}

// Filters of the user's own, beside the lists.
void writeOwnFilters()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/evergleam";
    QDir().mkpath(folder);
    QFile file(folder + "/filters.txt");
    file.open(QIODevice::WriteOnly);
    file.write("||localhost^$subdocument,third-party\n127.0.0.1##.holiday-ad\n/typed.htm\n/stopped.htm$document\n");
}

void servePages(HttpServer &s)
{
    writeOwnFilters();
    // EasyList has "/ads/banners/*$image" and "/js/flyad.js", EasyPrivacy "/__utm.gif".
    const QByteArray page = QString(
        "<title>Ads</title><img id='own' src='/own.png'>"
        "<img src='%1'><script src='%2'></script><img src='%3'><iframe src='%4'></iframe>"
        "<div class='holiday-ad'>Buy now</div><p id='kept'>Kept</p>")
        .arg(otherSite(s, "/ads/banners/top.gif"), otherSite(s, "/js/flyad.js"), otherSite(s, "/__utm.gif"),
             otherSite(s, "/frame.htm")).toUtf8();
    s.setHtml("/page.htm", page);
    s.setPage("/own.png", HttpServer::Page{QByteArray(), "image/png"});
    s.setHtml("/typed.htm", "<title>Typed</title>");
    s.setHtml("/stopped.htm", "<title>Stopped</title>");
}

const QList<QByteArray> Blocked{"/ads/banners/top.gif", "/js/flyad.js", "/__utm.gif", "/frame.htm"};

int requestsOf(const Browsing &b, const QList<QByteArray> &paths)
{
    int count = 0;
    for (const QByteArray &path : paths)
        count += int(b.server.requestsFor(path).size());
    return count;
}

// The site's switch in a menu.
QAction *allowAds(const QMenu &menu, const QString &site)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == "Allow ads on " + site)
            return action;
    }
    return nullptr;
}

// Switches the site's ads on or off through the page's menu.
void toggleInPageMenu(const Browsing &b, const QString &site)
{
    auto *blocking = b.windows().Browser(1)->findChild<PageBlocking *>();
    QVERIFY(blocking);
    QMenu menu;
    blocking->addToMenu(&menu);
    QAction *allow = allowAds(menu, site);
    QVERIFY(allow);
    allow->trigger();
}

// Switches them through the menu a click on the status bar opens.
void toggleInStatusBar(const Browsing &b, const QString &site)
{
    auto *barMenu = b.form().findChild<StatusBarMenu *>();
    QVERIFY(barMenu);
    QTest::mouseClick(&b.form(), Qt::LeftButton, {}, b.form().PicStatusBar->geometry().center());
    QVERIFY(barMenu->menu() && barMenu->menu()->isVisible());
    QAction *allow = allowAds(*barMenu->menu(), site);
    QVERIFY(allow);
    allow->trigger();
    barMenu->menu()->close();
}

} // namespace

class TestAdBlocking : public QObject
{
    Q_OBJECT

private slots:
    void pageBlockedAndAllowed();
    void typedAddressNeverBlocked();
    void stoppedPageTellsWhy();
};

void TestAdBlocking::pageBlockedAndAllowed()
{
    Browsing b(servePages);
    QVERIFY(b.ok);
    QSignalSpy counts(b.windows().Browser(1), &BrowserControl::RequestsBlocked);
    b.go("/page.htm");
    QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/own.png").isEmpty(), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!counts.isEmpty(), LoadTimeout);
    QCOMPARE(counts.last().at(0).toInt(), Blocked.size());
    QCOMPARE(b.form().PicStatusBar->accessibleName(), QString("%1 blocked").arg(Blocked.size()));
    QCOMPARE(requestsOf(b, Blocked), 0);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(b, "getComputedStyle(document.querySelector('.holiday-ad')).display"),
                              QString("none"), LoadTimeout);
    QCOMPARE(evaluated(b, "getComputedStyle(document.getElementById('kept')).display"), QString("block"));
    // The page's world sees no element of the program's.
    QCOMPARE(evaluated(b, "String(document.querySelectorAll('style').length)"), QString("0"));

    const QString site = QUrl(b.server.url()).authority();
    toggleInStatusBar(b, site);
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(b, Blocked), Blocked.size(), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(b, "getComputedStyle(document.querySelector('.holiday-ad')).display"),
                              QString("block"), LoadTimeout);
    // Kept with the site's answers, where the clearing dialog lists them.
    QVERIFY(b.settings.get(SettingsAppName, "Permissions", "Answers", QString()).contains(" ads allow "));
    PermissionStore answers(b.settings);
    ClearDataDialog dialog(answers, nullptr);
    auto *listed = dialog.findChild<QListWidget *>("SitePermissions");
    QVERIFY(listed && listed->count() == 1);
    QVERIFY(listed->item(0)->text().contains("show ads"));

    toggleInPageMenu(b, site);
    QVERIFY(!b.settings.get(SettingsAppName, "Permissions", "Answers", QString()).contains(" ads "));
    QTRY_COMPARE_WITH_TIMEOUT(b.server.requestsFor("/own.png").size(), 3, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(requestsOf(b, Blocked), Blocked.size());
}

void TestAdBlocking::typedAddressNeverBlocked()
{
    Browsing b(servePages);
    QVERIFY(b.ok);
    b.form().EditUrl->setText(otherSite(b.server, "/typed.htm"));
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/typed.htm").isEmpty(), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().Browser(1)->title(), QString("Typed"), LoadTimeout);
}

// A filter for whole pages stops even the address typed: the program's page says which filter of
// which list did, under the address asked for, and its link opens the page this once.
void TestAdBlocking::stoppedPageTellsWhy()
{
    Browsing b(servePages);
    QVERIFY(b.ok);
    const QString address = otherSite(b.server, "/stopped.htm");
    b.form().EditUrl->setText(address);
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().Browser(1)->title(), QString("Page blocked"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.server.requestsFor("/stopped.htm").isEmpty());
    QCOMPARE(b.form().EditUrl->text(), address);
    const QString text = evaluated(b, "document.body.innerText");
    QVERIFY2(text.contains("/stopped.htm$document"), qPrintable(text));
    QVERIFY2(text.contains(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + "/evergleam/filters.txt"), qPrintable(text));

    b.view()->page()->runJavaScript("document.querySelector('.unsafe').click()");
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().Browser(1)->title(), QString("Stopped"), LoadTimeout);
    QCOMPARE(b.server.requestsFor("/stopped.htm").size(), 1);
    QCOMPARE(b.form().EditUrl->text(), address);
    // Once: asked for again, it is stopped again.
    b.form().EditUrl->setText(address);
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().Browser(1)->title(), QString("Page blocked"), LoadTimeout);
    QCOMPARE(b.server.requestsFor("/stopped.htm").size(), 1);
}

EVERGLEAM_ENGINE_TEST_MAIN(TestAdBlocking)
#include "tst_adblocking.moc"

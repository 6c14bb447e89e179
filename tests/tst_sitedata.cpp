// What sites ask for and what they leave behind, on the real engine: a page's request to use
// something is asked over that page, answered once and remembered for the site across runs,
// waits while its window is not shown; clearing browsing data removes cookies, cached files and
// answers, and leaves the cards alone.

#include "browser/browserwindowset.h"
#include "browser/cleardatadialog.h"
#include "cards/sitesfile.h"
#include "enginefixture.h"
#include "platform/appnames.h"
#include "platform/pagedialog.h"
#include "shell/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWebEngineView>

namespace {

// Asks to show notifications as soon as it loads, and shows the answer as its title.
const QByteArray AsksToNotify =
    "<title>Asking</title><script>Notification.requestPermission().then(answer => document.title = answer)"
    "</script>";

void servePages(HttpServer &s)
{
    s.setHtml("/asks.htm", AsksToNotify);
}

bool titled(const Browsing &b, const QString &title)
{
    return QTest::qWaitFor([&] { return b.windows().Browser(1)->title() == title; }, LoadTimeout);
}

// Whether a file of the engine's disk cache holds the address path.
bool cacheHolds(const QByteArray &path)
{
    QDirIterator files(GetWindowsDir() + "engine/cache", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(path))
            return true;
    }
    return false;
}

QString answersKept(const Browsing &b)
{
    return b.settings.get(SettingsAppName, "Permissions", "Answers", QString());
}

} // namespace

class TestSiteData : public QObject
{
    Q_OBJECT
private slots:
    void askedOnceForTheSite_data();
    void askedOnceForTheSite();
    void hiddenWindowWaits();
    void notificationsShown();
    void notificationBurst();
    void clearing_data();
    void clearing();
};

void TestSiteData::askedOnceForTheSite_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::newRow("allowed") << "Allow" << "granted";
    QTest::newRow("blocked") << "Block" << "denied";
}

// The request is asked over the page; the answer goes to the page, and on the next run the
// same site gets it without being asked.
void TestSiteData::askedOnceForTheSite()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    quint16 port = 0;
    QString kept;
    {
        Browsing first(servePages);
        port = QUrl(first.server.url()).port();
        QTRY_VERIFY_WITH_TIMEOUT(first.idle(), LoadTimeout);
        first.go("/asks.htm");
        QTRY_VERIFY_WITH_TIMEOUT(first.dialog(), LoadTimeout);
        const QString asked = first.dialog()->findChild<QLabel *>()->text();
        QCOMPARE(asked, QStringLiteral("127.0.0.1:%1 wants to show notifications").arg(port));
        QCOMPARE(first.windows().Browser(1)->title(), "Asking");
        press(first.dialog(), button);
        QVERIFY(titled(first, answer));
        QVERIFY(!first.dialog());
        kept = answersKept(first);
    }
    // The settings file outlives the run; each test run keeps it in a home of its own.
    Browsing second(servePages, {}, port);
    second.settings.save(SettingsAppName, "Permissions", "Answers", kept);
    QTRY_VERIFY_WITH_TIMEOUT(second.idle(), LoadTimeout);
    second.go("/asks.htm");
    QVERIFY(titled(second, answer));
    QVERIFY(!second.view()->findChild<PageDialog *>());
}

// A page of a window in the background asks: the question waits, unseen and unanswered, until
// its window is shown.
void TestSiteData::hiddenWindowWaits()
{
    Browsing b(servePages);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gCurBrowser(), qint16(2), LoadTimeout);
    b.windows().Browser(1)->Navigate(b.server.url("/asks.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(b.view(1)->findChild<PageDialog *>(), LoadTimeout);
    QVERIFY(!b.dialog(1));
    QCOMPARE(b.windows().Browser(1)->title(), "Asking");

    b.windows().SelectBrowserWindow(1);
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(1), LoadTimeout);
    press(b.dialog(1), "Allow");
    QVERIFY(titled(b, "granted"));
}

// A page allowed to notify reaches the desktop's notification service, and the status bar when
// the desktop has none.
void TestSiteData::notificationsShown()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/notifies.htm", "<title>Notifies</title><script>Notification.requestPermission().then(() => "
                                   "{ new Notification('Sleigh ready', {body: 'Leaving at midnight'}); "
                                   "document.title = 'Notified' })</script>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QString site = QStringLiteral("127.0.0.1:%1").arg(QUrl(b.server.url()).port());
    b.go("/notifies.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    press(b.dialog(), "Allow");
    QTRY_COMPARE_WITH_TIMEOUT(b.notifier.notifications.size(), 1, LoadTimeout);
    QCOMPARE(b.notifier.notifications.first(),
             (QStringList{"Sleigh ready (" + site + ")", "Leaving at midnight"}));

    b.notifier.serviceThere = false;
    b.go("/notifies.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Sleigh ready (" + site + "): Leaving at midnight",
                              LoadTimeout);
    QCOMPARE(b.notifier.notifications.size(), 2);
}

// A page allowed to notify that sends a hundred at once reaches the desktop twice: its first,
// then the rest told as one. Having sent more than the limit in a minute, its site is asked
// about over the page.
void TestSiteData::notificationBurst()
{
    Browsing b([](HttpServer &s) {
        s.setHtml("/burst.htm", "<title>Burst</title><script>Notification.requestPermission().then(() => {"
                                " for (let i = 0; i < 100; i++) new Notification('Elf ' + i);"
                                " fetch('/sent') })</script>");
    });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QString site = QStringLiteral("127.0.0.1:%1").arg(QUrl(b.server.url()).port());
    b.go("/burst.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    press(b.dialog(), "Allow");
    QTRY_VERIFY_WITH_TIMEOUT(!b.server.requestsFor("/sent").isEmpty(), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b.notifier.notifications.size(), 2, LoadTimeout);
    QCOMPARE(b.notifier.notifications.first(), (QStringList{"Elf 0 (" + site + ")", ""}));
    QCOMPARE(b.notifier.notifications.last(), (QStringList{"99 more notifications from " + site, ""}));
    QTRY_VERIFY_WITH_TIMEOUT(b.dialog(), LoadTimeout);
    QCOMPARE(b.dialog()->findChild<QLabel *>()->text(), site + " sends many notifications");
    press(b.dialog(), "Block");
    QVERIFY(!b.dialog());
}

void TestSiteData::clearing_data()
{
    QTest::addColumn<int>("range");
    QTest::newRow("the last hour") << 0;
    QTest::newRow("everything") << 2;
}

// Clearing from Ctrl+Shift+Delete's dialog: the cookie a page set is gone, a cached file is
// fetched anew, the site's remembered answer and zoom are gone, and the cards are as they were.
void TestSiteData::clearing()
{
    QFETCH(int, range);
    Browsing b([](HttpServer &s) {
        s.setHtml("/cookie.htm", "<title>Cookie</title><script src=cached.js></script>"
                                 "<script>document.cookie = 'elf=Pip; max-age=86400'</script>");
        s.setPage("/cached.js", {"document.title = 'Cookie set'", "text/javascript", 0, 200, {}, {},
                                 "Cache-Control: max-age=86400\r\n"});
        s.setHtml("/read.htm", "<script>document.title = 'Read [' + document.cookie + ']'</script>");
        QVERIFY(WriteSitesFile(GetWindowsDir() + "sites.evg", {SiteCard{6, s.url("/read.htm"), "Card", 8, 300}}));
    });
    QFile cards(GetWindowsDir() + "sites.evg");
    QVERIFY(cards.open(QIODevice::ReadOnly));
    const QByteArray cardsBefore = cards.readAll();
    cards.close();
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    const QString origin = QUrl(b.server.url()).adjusted(QUrl::RemovePath).toString();
    b.settings.save(SettingsAppName, "Permissions", "Answers",
                    origin + " camera allow " + QDateTime::currentDateTimeUtc().toString(Qt::ISODate));

    const auto load = [&](const QString &path, const QString &title) {
        b.go(path);
        return QTest::qWaitFor([&] { return b.windows().Browser(1)->title() == title && b.idle(); }, LoadTimeout);
    };
    QVERIFY(load("/cookie.htm", "Cookie set"));
    QVERIFY(load("/read.htm", "Read [elf=Pip]"));
    // From the cache the second time.
    QVERIFY(load("/cookie.htm", "Cookie set"));
    QCOMPARE(b.server.requestsFor("/cached.js").size(), 1);
    QVERIFY(cacheHolds("/cached.js"));

    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(b.settings.get(SettingsAppName, "Zoom", "127.0.0.1", {}), "1.1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    ClearDataDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = b.form().findChild<ClearDataDialog *>()) && dialog->isVisible());
    QVERIFY(dialog->findChild<QListWidget *>()->item(0)->text().endsWith("use your camera, allowed"));
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
        box->setChecked(true);
    dialog->findChild<QComboBox *>()->setCurrentIndex(range);
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == "Clear")
            button->click();
    }
    QCOMPARE(b.form().gCurStatusBarText(), "Browsing data cleared");
    QTRY_VERIFY_WITH_TIMEOUT(!cacheHolds("/cached.js"), LoadTimeout);
    // The engine holds up a page asked for while it is still emptying its cache; asked for
    // again, it comes.
    for (int attempt = 0; attempt < 5 && b.windows().Browser(1)->title() != "Read []"; ++attempt) {
        b.go("/read.htm");
        QTest::qWaitFor([&] { return b.windows().Browser(1)->title() == "Read []"; }, LoadTimeout / 5);
    }

    QVERIFY(load("/read.htm", "Read []"));
    QVERIFY(load("/cookie.htm", "Cookie set"));
    QCOMPARE(b.server.requestsFor("/cached.js").size(), 2);
    QCOMPARE(answersKept(b), QString());
    QCOMPARE(b.settings.get(SettingsAppName, "Zoom", "127.0.0.1", {}), QString());
    QCOMPARE(b.windows().Browser(1)->zoomFactor(), 1.0);
    QVERIFY(cards.open(QIODevice::ReadOnly));
    QCOMPARE(cards.readAll(), cardsBefore);
}

EVERGLEAM_ENGINE_TEST_MAIN(TestSiteData)

#include "tst_sitedata.moc"

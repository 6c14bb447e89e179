// Private windows on the real engine: what their pages leave behind (visits, cookies, the
// windows' state file), what a start after a crash brings back, the question before a card of
// theirs, and the windows their pages open.

#include "enginefixture.h"
#include "cards/cardchooser.h"
#include "cards/privatecardquestion.h"
#include "cards/sitecards.h"
#include "history/historythread.h"
#include "history/visitrow.h"
#include "history/windowsession.h"
#include "platform/browsercontrol.h"
#include "shell/paths.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray Cookie = "flavour=gingerbread";

void servePages(HttpServer &s)
{
    HttpServer::Page secret{"<!doctype html><title>Secret</title><p>secret"};
    secret.headers = "Set-Cookie: " + Cookie + "; Max-Age=3600\r\n";
    s.setPage("/secret-page.htm", secret);
    s.setHtml("/secret-again.htm", "<!doctype html><title>Secret again</title><p>again");
    s.setHtml("/plain-page.htm", "<!doctype html><title>Plain</title><p>plain");
    s.setHtml("/opener.htm", cornerPage("Opener", "<a id=corner href='/opened.htm' target='_blank'>open</a>"));
    s.setHtml("/scripted.htm", cornerPage("Scripted", "<button id=corner onclick=\"window.open('/opened.htm')\">open"
                                                      "</button>"));
    s.setHtml("/opened.htm", "<!doctype html><title>Opened</title><p>opened");
}

QString stateFile()
{
    return UserFilesDir() + QStringLiteral("windows.json");
}

bool sentCookie(const HttpServer &server, const QByteArray &path)
{
    const QList<HttpServer::Request> requests = server.requestsFor(path);
    return !requests.isEmpty() && requests.last().headers.value("cookie").contains(Cookie);
}

// Opens a private window with Ctrl+Shift+N and waits for its start page.
bool openPrivateWindow(const Browsing &b)
{
    const qint16 before = b.windows().gWindowSlots();
    QTest::keyClick(b.form().EditUrl, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    const qint16 made = qint16(before + 1);
    return b.windows().gWindowSlots() == made && b.windows().gCurBrowser() == made
        && QTest::qWaitFor([&] { return b.idle(made); }, LoadTimeout);
}

bool visitTo(const Browsing &b, const QString &path, qint16 index)
{
    b.go(path);
    return QTest::qWaitFor(
        [&] { return b.idle(index) && b.record(index).Bulb(b.record(index).LastBulb).URL == b.server.url(path); },
        LoadTimeout);
}

// The addresses of the history's pages whose address or title holds words.
QStringList visited(HistoryThread &history, const QString &words)
{
    QStringList urls;
    bool answered = false;
    const QMetaObject::Connection answer = QObject::connect(
        &history, &HistoryThread::completionsReady, &history, [&](const QString &typed, const QList<VisitRow> &rows) {
            if (typed != words)
                return;
            for (const VisitRow &row : rows)
                urls << row.url;
            answered = true;
        });
    history.complete(words);
    const bool came = QTest::qWaitFor([&] { return answered; }, LoadTimeout);
    QObject::disconnect(answer);
    return came ? urls : QStringList{QStringLiteral("no answer")};
}

} // namespace

class TestPrivateWindows : public QObject
{
    Q_OBJECT
private slots:
    void leavesNothingBehind();
    void notRestoredAfterCrash();
    void cardOnlyAfterQuestion();
    void newWindowsStayPrivate_data();
    void newWindowsStayPrivate();
};

// A private window is told apart, keeps its cookies for its own pages and shows none to a
// normal window, and leaves neither a visit nor a place in the state file.
void TestPrivateWindows::leavesNothingBehind()
{
    Browsing b(servePages);
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(1), LoadTimeout);
    QVERIFY(!b.form().windowTitle().contains(QStringLiteral("Private")));

    QVERIFY(openPrivateWindow(b));
    QVERIFY(b.record(2).isPrivate());
    QVERIFY(!b.record(1).isPrivate());
    QCOMPARE(b.form().ListBrowsers->item(1)->text(), QStringLiteral("2"));
    QVERIFY(b.form().ListBrowsers->item(1)->font().italic());
    QVERIFY(!b.form().ListBrowsers->item(0)->font().italic());
    QVERIFY(visitTo(b, QStringLiteral("/secret-page.htm"), 2));
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), QStringLiteral("Private - Secret - Evergleam Browser 1996"),
                              LoadTimeout);
    QVERIFY(visitTo(b, QStringLiteral("/secret-again.htm"), 2));
    QVERIFY(sentCookie(b.server, "/secret-again.htm"));

    b.windows().SelectBrowserWindow(1);
    QCOMPARE(b.form().windowTitle(), QStringLiteral("Start - Evergleam Browser 1996"));
    QVERIFY(visitTo(b, QStringLiteral("/plain-page.htm"), 1));
    QVERIFY(!sentCookie(b.server, "/plain-page.htm"));

    const QStringList pages = visited(*b.startup->history(), QStringLiteral("page"));
    QVERIFY2(pages.contains(b.server.url("/plain-page.htm")), qPrintable(pages.join(QLatin1Char(' '))));
    QVERIFY2(!pages.join(QLatin1Char(' ')).contains(QStringLiteral("secret")), qPrintable(pages.join(QLatin1Char(' '))));
    QCOMPARE(visited(*b.startup->history(), QStringLiteral("secret")), QStringList());

    // The state file of this moment, as a crash would leave it: the normal window alone.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const auto state = ReadWindowState(stateFile());
            return state && state->windows.size() == 1 && state->windows[0].address.endsWith("/plain-page.htm");
        },
        LoadTimeout));
    QFile file(stateFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("secret"));
}

// After a crash with a private window current, the normal windows come back, numbered without a
// gap, the one before the private window current; the private window's pages load nowhere.
void TestPrivateWindows::notRestoredAfterCrash()
{
    TestHome home;
    const QString data = home.path() + QStringLiteral("/data");
    QByteArray crashed;
    quint16 port = 0;
    {
        Browsing b(servePages, data);
        QVERIFY(b.ok);
        port = b.server.url().section(QLatin1Char(':'), -1).toUShort();
        QTRY_VERIFY_WITH_TIMEOUT(b.idle(1), LoadTimeout);
        QVERIFY(openPrivateWindow(b));
        QVERIFY(visitTo(b, QStringLiteral("/secret-page.htm"), 2));
        QTest::keyClick(b.form().EditUrl, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(b.idle(3), LoadTimeout);
        QVERIFY(visitTo(b, QStringLiteral("/plain-page.htm"), 3));
        b.windows().SelectBrowserWindow(2);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto state = ReadWindowState(stateFile());
                return state && state->windows.size() == 2 && state->current == 1
                    && state->windows[1].address.endsWith("/plain-page.htm");
            },
            LoadTimeout));
        QFile file(stateFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        crashed = file.readAll();
    }
    // The run ended without marking its file clean.
    QSaveFile file(stateFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(crashed);
    QVERIFY(file.commit());

    Browsing again(servePages, data, port);
    QVERIFY(again.ok);
    QCOMPARE(again.windows().gWindowSlots(), 2);
    QCOMPARE(again.windows().gCurBrowser(), 1);
    QCOMPARE(again.record(2).AddressText, again.server.url("/plain-page.htm"));
    for (qint16 index = 1; index <= 2; ++index) {
        QVERIFY(!again.record(index).isPrivate());
        for (const BulbLink &link : again.record(index).Bulbs)
            QVERIFY(!link.URL.contains(QStringLiteral("secret")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(again.idle(1), LoadTimeout);
    QVERIFY(again.server.requestsFor("/secret-page.htm").isEmpty());
}

// A card of a private page is made only once the user said yes; no is the answer Enter gives.
void TestPrivateWindows::cardOnlyAfterQuestion()
{
    Browsing b(servePages);
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(1), LoadTimeout);
    QVERIFY(openPrivateWindow(b));
    QVERIFY(visitTo(b, QStringLiteral("/secret-page.htm"), 2));
    SiteCards &cards = b.form().cards();
    const qint16 before = cards.CardCount();
    const auto question = [&] { return b.form().findChild<PrivateCardQuestion *>(); };
    const auto answer = [&](const QString &button) {
        for (QPushButton *candidate : question()->findChildren<QPushButton *>()) {
            if (candidate->text() == button)
                candidate->click();
        }
    };

    QTest::keyClick(b.form().EditUrl, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(question() && question()->isVisible());
    QCOMPARE(question()->windowTitle(), QStringLiteral("Keep a card of a private page?"));
    QVERIFY(!b.form().chooser().ChooserOpen());
    QTest::keyClick(question(), Qt::Key_Return);
    QTRY_VERIFY(!question());
    QVERIFY(!b.form().chooser().ChooserOpen());
    QCOMPARE(cards.CardCount(), before);

    QTest::keyClick(b.form().EditUrl, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(question() && question()->isVisible());
    // The chooser waits in a loop of its own: its design is picked from the event loop.
    QTimer pick;
    connect(&pick, &QTimer::timeout, this, [&] {
        if (b.form().chooser().ChooserOpen())
            b.form().chooser().CardOrigClicked(3);
    });
    pick.start(20);
    answer(QStringLiteral("Keep a card"));
    QTRY_COMPARE(cards.CardCount(), qint16(before + 1));
    QCOMPARE(cards.CardList(cards.CardCount()).Url, b.server.url("/secret-page.htm"));
    QCOMPARE(cards.CardList(cards.CardCount()).PictureIndex, qint16(3));
}

void TestPrivateWindows::newWindowsStayPrivate_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("link to a new window") << QStringLiteral("/opener.htm");
    QTest::newRow("window.open") << QStringLiteral("/scripted.htm");
}

// A window a private page opens is private too, its pages of the same private profile.
void TestPrivateWindows::newWindowsStayPrivate()
{
    QFETCH(QString, page);
    Browsing b(servePages);
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(1), LoadTimeout);
    QVERIFY(openPrivateWindow(b));
    QVERIFY(visitTo(b, QStringLiteral("/secret-page.htm"), 2));
    QVERIFY(visitTo(b, page, 2));
    // The start pages of both windows asked for /ready before.
    QVERIFY(b.clickCorner(3));
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gWindowSlots(), 3, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(3), LoadTimeout);
    QVERIFY(b.record(3).isPrivate());
    QVERIFY(b.form().ListBrowsers->item(2)->font().italic());
    QVERIFY(sentCookie(b.server, "/opened.htm"));
    QCOMPARE(b.form().windowTitle(), QStringLiteral("Private - Opened - Evergleam Browser 1996"));
}

EVERGLEAM_ENGINE_TEST_MAIN(TestPrivateWindows)

#include "tst_privatewindows.moc"

// What every browser does on an ordinary day, on the real engine: finding words in a page,
// showing a PDF document, telling of a site's bad certificate, searching from the address box,
// and keeping each site's zoom.

#include "browser/findbar.h"
#include "enginefixture.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "platform/browserpage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QString titled(const QString &title)
{
    return title + " - Evergleam Browser 1996";
}

bool startPageShown(const Browsing &b)
{
    return QTest::qWaitFor([&] { return b.form().windowTitle() == titled("Start") && b.idle(); }, LoadTimeout);
}

FindBar &findBar(const Browsing &b)
{
    return *b.form().findChild<FindBar *>();
}

// What the page in a browser window says, as its text.
QString pageText(const Browsing &b, qint16 index = 1)
{
    QString text;
    bool done = false;
    b.view(index)->page()->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, LoadTimeout) ? text : QString();
}

// A one-page PDF document with a title and a line of text.
QByteArray pdfDocument(const QString &title, const QString &line)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 400), line);
    }
    return buffer.data();
}

// A certificate for 127.0.0.1 made for the test, signed by its own key.
QSslConfiguration selfSigned(const QString &folder)
{
    const QString key = folder + "/key.pem";
    const QString cert = folder + "/cert.pem";
    QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                  "-days", "30", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    QFile certFile(cert);
    QFile keyFile(key);
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certFile));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    return tls;
}

} // namespace

class TestEveryday : public QObject
{
    Q_OBJECT
private slots:
    void findInPage_data();
    void findInPage();
    void findClosesWithTheWindow();
    void pdfShown();
    void certificateError_data();
    void certificateError();
    void certificateExceptionIsExact();
    void searchFromTheAddressBox_data();
    void searchFromTheAddressBox();
    void zoomPerSite();
};

void TestEveryday::findInPage_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QStringList>("outcomes");
    const QKeyCombination enter(Qt::Key_Return);
    const QKeyCombination shiftEnter(Qt::ShiftModifier, Qt::Key_Return);
    const QKeyCombination f3(Qt::Key_F3);
    const QKeyCombination shiftF3(Qt::ShiftModifier, Qt::Key_F3);
    QTest::newRow("next and previous") << "holly" << QList{enter, f3, shiftEnter, shiftF3}
                                       << QStringList{"1 of 3", "2 of 3", "3 of 3", "2 of 3", "1 of 3"};
    QTest::newRow("around the end") << "holly" << QList{shiftEnter, enter}
                                    << QStringList{"1 of 3", "3 of 3", "1 of 3"};
    QTest::newRow("in any case") << "HOLLY" << QList<QKeyCombination>{} << QStringList{"1 of 3"};
    QTest::newRow("no matches") << "mistletoe" << QList{enter} << QStringList{"No matches", "No matches"};
}

// Ctrl+F in the page opens the field; the outcome shows as the words are typed and after each
// key; Esc closes it and gives the keyboard back to the page.
void TestEveryday::findInPage()
{
    QFETCH(QString, words);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QStringList, outcomes);
    Browsing b([](HttpServer &s) {
        s.setHtml("/holly.htm", "<title>Holly</title><p>Holly and ivy.</p><p>The holly bears a berry.</p>"
                                "<p>Of all the trees in the wood, the holly wears the crown.</p>");
    });
    QVERIFY(startPageShown(b));
    b.go("/holly.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Holly"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.focusPage());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(findBar(b).isVisible());
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(field && findBar(b).isAncestorOf(field));
    QTest::keyClicks(field, words);
    QCOMPARE(findBar(b).words(), words);
    QTRY_COMPARE_WITH_TIMEOUT(findBar(b).outcome(), outcomes.first(), LoadTimeout);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QTest::keyClick(field, keys[i].key(), keys[i].keyboardModifiers());
        QTRY_COMPARE_WITH_TIMEOUT(findBar(b).outcome(), outcomes[i + 1], LoadTimeout);
    }

    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!findBar(b).isVisible());
    QCOMPARE(QApplication::focusWidget(), b.page());
}

// A find field is for the window it was opened on: a new window closes it.
void TestEveryday::findClosesWithTheWindow()
{
    Browsing b([](HttpServer &) {});
    QVERIFY(startPageShown(b));
    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(findBar(b).isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(b.windows().gCurBrowser(), 2, LoadTimeout);
    QVERIFY(!findBar(b).isVisible());
}

// A PDF document shows in the window, and nothing is saved.
void TestEveryday::pdfShown()
{
    Browsing b([](HttpServer &s) {
        s.setPage("/carols.pdf", {pdfDocument("Carols", "Deck the halls"), "application/pdf"});
    });
    QVERIFY(startPageShown(b));
    QSignalSpy status(b.windows().Browser(1), &BrowserControl::StatusTextChange);
    const qint16 bulb = b.record().LastBulb + 1;
    b.go("/carols.pdf");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Carols"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), b.server.url("/carols.pdf"));
    QCOMPARE(b.record().LastBulb, bulb);
    QCOMPARE(b.record().Bulb(bulb).URL, b.server.url("/carols.pdf"));
    for (const QString &text : statusTexts(status))
        QVERIFY2(!text.startsWith("Saving") && !text.startsWith("Saved"), qPrintable(text));
    QVERIFY(QDir(QDir::homePath() + "/Downloads").isEmpty());
}

void TestEveryday::certificateError_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("back") << "back";
    QTest::newRow("proceed") << "proceed";
    QTest::newRow("proceeding forged by another page") << "forged";
}

// A site with a certificate the engine does not trust: the program's page tells what is wrong
// under the address asked for, on one bulb. Back returns to the page before; Proceed opens the
// site, and the site's other pages open from then on without asking. Only the certificate page
// itself can proceed: another page that follows its link changes nothing.
void TestEveryday::certificateError()
{
    QFETCH(QString, choice);
    QTemporaryDir certificates;
    HttpServer site;
    QVERIFY(site.startTls(selfSigned(certificates.path())));
    site.setHtml("/secret.htm", "<title>Secret</title>Hidden presents");
    site.setHtml("/more.htm", "<title>More</title>More presents");
    Browsing b([](HttpServer &s) {
        s.setHtml("/forger.htm", "<title>Forger</title>");
    });
    QVERIFY(startPageShown(b));
    const qint16 bulb = b.record().LastBulb + 1;
    const QString address = site.url("/secret.htm");
    b.form().EditUrl->setText(address);
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Certificate error"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), address);
    QCOMPARE(b.record().LastBulb, bulb);
    QCOMPARE(b.record().Bulb(bulb).URL, address);
    QCOMPARE(b.record().Bulb(bulb).Title, "Certificate error");
    const QString text = pageText(b);
    QVERIFY2(text.contains("The site 127.0.0.1 could not prove that it is 127.0.0.1: its certificate is not from a "
                                    "known authority."), qPrintable(text));
    QVERIFY(text.contains("Back to safety"));
    QVERIFY(text.contains("Proceed anyway (unsafe)"));
    QVERIFY(site.requestsFor("/secret.htm").isEmpty());

    if (choice == "forged") {
        // Another page, which has somehow learnt the link, follows it in another window.
        QString link;
        b.view()->page()->runJavaScript("document.querySelector('.unsafe').href",
                                        [&link](const QVariant &href) { link = href.toString(); });
        QTRY_VERIFY_WITH_TIMEOUT(!link.isEmpty(), LoadTimeout);
        QTest::keyClick(b.form().EditUrl, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(b.windows().gWindowSlots() == 2 && b.idle(2), LoadTimeout);
        b.go("/forger.htm");
        QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Forger"), LoadTimeout);
        QSignalSpy followed(static_cast<BrowserPage *>(b.view(2)->page()), &BrowserPage::programLinkFollowed);
        b.view(2)->page()->runJavaScript("location.href = '" + link + "'");
        QTRY_COMPARE_WITH_TIMEOUT(followed.size(), 1, LoadTimeout);
        b.form().EditUrl->setText(site.url("/more.htm"));
        QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Certificate error"), LoadTimeout);
        QVERIFY(site.requests().isEmpty());
        return;
    }

    // The choices are links, the first one first, as the keyboard reaches them.
    QVERIFY(b.focusPage());
    QTest::keyClick(b.page(), Qt::Key_Tab);
    if (choice == "proceed")
        QTest::keyClick(b.page(), Qt::Key_Tab);
    QTest::keyClick(b.page(), Qt::Key_Return);
    if (choice == "back") {
        QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Start"), LoadTimeout);
        QVERIFY(site.requests().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Secret"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), address);
    QCOMPARE(b.record().LastBulb, bulb + 1);
    QCOMPARE(b.record().Bulb(bulb + 1).URL, address);
    b.form().EditUrl->setText(site.url("/more.htm"));
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("More"), LoadTimeout);
}

// Going on to one site despite its certificate accepts that certificate there alone: a site on
// another port with a certificate of its own still warns, and a frame of it is refused, while the
// accepted site's own frames load.
void TestEveryday::certificateExceptionIsExact()
{
    QTemporaryDir first;
    QTemporaryDir second;
    HttpServer accepted;
    HttpServer other;
    QVERIFY(accepted.startTls(selfSigned(first.path())));
    QVERIFY(other.startTls(selfSigned(second.path())));
    other.setHtml("/other.htm", "<title>Other</title>");
    other.setHtml("/framed.htm", "<title>Framed</title>");
    accepted.setHtml("/accepted.htm", "<title>Accepted</title>");
    accepted.setHtml("/inner.htm", "<title>Inner</title>");
    accepted.setHtml("/frames.htm", "<title>Frames</title><iframe src='" + other.url("/framed.htm").toUtf8()
                                        + "'></iframe><iframe src='/inner.htm'></iframe>");
    Browsing b([](HttpServer &) {});
    QVERIFY(startPageShown(b));
    const auto typed = [&b](const QString &address, const QString &title) {
        b.form().EditUrl->setText(address);
        QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
        return QTest::qWaitFor([&] { return b.form().windowTitle() == titled(title) && b.idle(); }, LoadTimeout);
    };
    QVERIFY(typed(accepted.url("/accepted.htm"), "Certificate error"));
    QVERIFY(b.focusPage());
    QTest::keyClick(b.page(), Qt::Key_Tab);
    QTest::keyClick(b.page(), Qt::Key_Tab);
    QTest::keyClick(b.page(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled("Accepted"), LoadTimeout);

    QVERIFY(typed(other.url("/other.htm"), "Certificate error"));
    QVERIFY(other.requests().isEmpty());
    QVERIFY(typed(accepted.url("/frames.htm"), "Frames"));
    QTRY_VERIFY_WITH_TIMEOUT(!accepted.requestsFor("/inner.htm").isEmpty(), LoadTimeout);
    QVERIFY(other.requests().isEmpty());
}

void TestEveryday::searchFromTheAddressBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("words") << "snow globe" << QByteArray("q=snow%20globe");
    QTest::newRow("one word") << "sleigh" << QByteArray("q=sleigh");
    QTest::newRow("signs of an address's own") << "rock & roll?" << QByteArray("q=rock%20%26%20roll%3F");
    QTest::newRow("not searched: an address") << "127.0.0.1:%1/one.htm" << QByteArray();
}

// Words typed in the address box go to the search address of the settings, as a navigation
// like any other: one bulb, the search's address in the box.
void TestEveryday::searchFromTheAddressBox()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, query);
    Browsing b([](HttpServer &s) {
        s.setHtml("/search", "<title>Found</title>");
        s.setHtml("/one.htm", "<title>One</title>");
    });
    b.settings.save(SettingsAppName, "Browsing", "SearchAddress", b.server.url("/search?q=%s"));
    QVERIFY(startPageShown(b));
    const qint16 bulb = b.record().LastBulb + 1;
    b.form().EditUrl->setText(typed.arg(QUrl(b.server.url()).port()));
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    // Shown as every address is, its spaces as spaces.
    const QString reached = QUrl(query.isEmpty() ? b.server.url("/one.htm") : b.server.url("/search?" + query)).toString();
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), titled(query.isEmpty() ? "One" : "Found"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), reached);
    QCOMPARE(b.record().LastBulb, bulb);
    QCOMPARE(b.record().Bulb(bulb).URL, reached);
    QCOMPARE(b.server.requestsFor("/search").size(), query.isEmpty() ? 0 : 1);
    if (!query.isEmpty())
        QCOMPARE(b.server.requestsFor("/search").first().query, query);
}

// Ctrl+plus on a page zooms every page of its site, in any window, and after a restart; pages
// of other sites keep their own size; Ctrl+0 forgets it.
void TestEveryday::zoomPerSite()
{
    QTemporaryDir dataHome;
    const auto pages = [](HttpServer &s) {
        s.setHtml("/one.htm", "<title>One</title>");
        s.setHtml("/two.htm", "<title>Two</title>");
    };
    const auto zoom = [](const Browsing &b, qint16 index = 1) { return b.windows().Browser(index)->zoomFactor(); };
    {
        Browsing first(pages, dataHome.path());
        QVERIFY(startPageShown(first));
        first.go("/one.htm");
        QTRY_COMPARE_WITH_TIMEOUT(first.form().windowTitle(), titled("One"), LoadTimeout);
        QTest::keyClick(first.form().EditUrl, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(zoom(first), 1.1);
        QCOMPARE(first.form().gCurStatusBarText(), "Zoom 110%");

        // Another site, by another name for the same server.
        first.form().EditUrl->setText(QStringLiteral("http://localhost:%1/two.htm").arg(QUrl(first.server.url()).port()));
        QTest::keyClick(first.form().EditUrl, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(first.form().windowTitle(), titled("Two"), LoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(zoom(first), 1.0, LoadTimeout);

        // The site's page in a new window.
        QTest::keyClick(first.form().EditUrl, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(first.windows().gWindowSlots() == 2 && first.idle(2), LoadTimeout);
        QCOMPARE(zoom(first, 2), 1.1);
    }

    Browsing second(pages, dataHome.path());
    QVERIFY(startPageShown(second));
    QCOMPARE(zoom(second), 1.1);
    second.go("/two.htm");
    QTRY_COMPARE_WITH_TIMEOUT(second.form().windowTitle(), titled("Two"), LoadTimeout);
    QCOMPARE(zoom(second), 1.1);
    QTest::keyClick(second.form().EditUrl, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(zoom(second), 1.0);
    QCOMPARE(second.form().gCurStatusBarText(), "Zoom 100%");
    QCOMPARE(second.settings.get(SettingsAppName, "Zoom", "127.0.0.1", "none"), "none");
}

EVERGLEAM_ENGINE_TEST_MAIN(TestEveryday)

#include "tst_everyday.moc"

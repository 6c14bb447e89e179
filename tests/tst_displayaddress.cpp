#include "enginefixture.h"
#include "platform/browsercontrol.h"
#include "platform/displayaddress.h"

#include <QLineEdit>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

class TestDisplayAddress : public QObject
{
    Q_OBJECT
private slots:
    void hosts_data();
    void hosts();
    void addresses_data();
    void addresses();
    void shownOnTheRealEngine_data();
    void shownOnTheRealEngine();
};

void TestDisplayAddress::hosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ASCII") << "Example.COM" << "example.com";
    QTest::newRow("an address") << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("Latin letters") << u"bücher.de"_qs << u"bücher.de"_qs;
    QTest::newRow("Latin letters given in ASCII") << "xn--bcher-kva.de" << u"bücher.de"_qs;
    // A domain for which Qt itself would keep the ASCII form.
    QTest::newRow("Latin letters on any domain") << u"bücher.test"_qs << u"bücher.test"_qs;
    QTest::newRow("Cyrillic in a Latin name") << u"p\u0430ypal.com"_qs << "xn--pypal-4ve.com";
    QTest::newRow("Cyrillic in a Latin name given in ASCII") << "xn--pypal-4ve.com" << "xn--pypal-4ve.com";
    QTest::newRow("Greek in a Latin name") << u"g\u03bf\u03bfgle.com"_qs << "xn--ggle-0nda.com";
    QTest::newRow("the whole host, for one label") << u"login.p\u0430ypal.com"_qs << "login.xn--pypal-4ve.com";
    QTest::newRow("Cyrillic letters that look Latin") << u"\u0430\u0440\u0440\u04cf\u0435.com"_qs << "xn--80ak6aa92e.com";
    QTest::newRow("with a final dot") << u"\u0430\u0440\u0440\u04cf\u0435.com."_qs << "xn--80ak6aa92e.com.";
    // Digits and hyphens belong to every script: they neither mix nor make a word Cyrillic.
    QTest::newRow("lookalikes with digits and a hyphen") << u"\u0430\u0440\u0435-1.com"_qs << "xn---1-6kcu8c.com";
    QTest::newRow("Cyrillic with digits and a hyphen") << u"мир-2024.рф"_qs << u"мир-2024.рф"_qs;
    QTest::newRow("lookalikes on a Cyrillic country's domain") << u"\u0430\u0440\u0440\u04cf\u0435.ru"_qs << u"\u0430\u0440\u0440\u04cf\u0435.ru"_qs;
    QTest::newRow("lookalikes on a domain in Cyrillic") << u"\u0430\u0440\u0440\u04cf\u0435.рф"_qs << u"\u0430\u0440\u0440\u04cf\u0435.рф"_qs;
    QTest::newRow("a Cyrillic word") << u"пример.com"_qs << u"пример.com"_qs;
    QTest::newRow("Latin and Cyrillic labels apart") << u"bücher.пример.com"_qs << u"bücher.пример.com"_qs;
    QTest::newRow("Japanese with Latin") << u"東京tokyo.jp"_qs << u"東京tokyo.jp"_qs;
    QTest::newRow("Korean with Latin") << u"한국korea.kr"_qs << u"한국korea.kr"_qs;
    QTest::newRow("Korean with Japanese") << u"한국ソニー.kr"_qs << "xn--3ck2a1kz012coztb.kr";
    QTest::newRow("not punycode") << "xn--zz.com" << "xn--zz.com";
}

void TestDisplayAddress::hosts()
{
    QFETCH(QString, host);
    QFETCH(QString, shown);
    QCOMPARE(DisplayHost(host), shown);
}

void TestDisplayAddress::addresses_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("shown");

    QTest::newRow("everything around the host kept")
        << QUrl(u"http://user:pw@p\u0430ypal.com:8080/ü b?q=ü#f"_qs) << u"http://user:pw@xn--pypal-4ve.com:8080/ü b?q=ü#f"_qs;
    QTest::newRow("the host, not a user's name like it")
        << QUrl(u"http://apple.com@\u0430\u0440\u0440\u04cf\u0435.com/"_qs) << "http://apple.com@xn--80ak6aa92e.com/";
    QTest::newRow("Latin letters on any domain") << QUrl("https://xn--bcher-kva.test/") << u"https://bücher.test/"_qs;
    QTest::newRow("ASCII") << QUrl("http://example.com/a") << "http://example.com/a";
    QTest::newRow("IPv6") << QUrl("http://[::1]:8080/x") << "http://[::1]:8080/x";
    QTest::newRow("a file") << QUrl::fromLocalFile("/tmp/a b.html") << "file:///tmp/a b.html";
    QTest::newRow("an address inside another") << QUrl("blob:http://xn--pypal-4ve.com/1") << "blob:http://xn--pypal-4ve.com/1";
}

void TestDisplayAddress::addresses()
{
    QFETCH(QUrl, url);
    QFETCH(QString, shown);
    QCOMPARE(DisplayAddress(url), shown);
}

void TestDisplayAddress::shownOnTheRealEngine_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("shown");
    // Names under "com", which Qt itself would show in their own letters.
    QTest::newRow("a Cyrillic letter in a Latin name") << u"p\u0430ypal.com"_qs << "xn--pypal-4ve.com";
    QTest::newRow("Cyrillic letters that look Latin") << u"\u0430\u0440\u0440\u04cf\u0435.com"_qs << "xn--80ak6aa92e.com";
    // A name under "localhost", which Qt itself would show in ASCII; the engine takes it for this
    // machine.
    QTest::newRow("one script") << u"bücher.localhost"_qs << u"bücher.localhost"_qs;
}

// Typed into the address box and reached through the engine: the address box, the link under the
// pointer in the status bar, and the bulb's address and name all show the host as it is shown.
void TestDisplayAddress::shownOnTheRealEngine()
{
    QFETCH(QString, host);
    QFETCH(QString, shown);
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    QString site;
    Browsing b([&](HttpServer &s) {
        // Other names reach the test's server as its proxy, which is asked for whole addresses.
        const bool local = host.endsWith(".localhost");
        const QString port = QString::number(QUrl(s.url()).port());
        site = local ? host + ":" + port : host;
        const QByteArray page = cornerPage("", "<a id=corner href='http://" + site.toUtf8() + "/next'>next</a>");
        s.setHtml("/page", page);
        s.setHtml("http://" + ace.toUtf8() + "/page", page);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", quint16(port.toUInt())));
    });
    const auto noProxy = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
    QVERIFY(b.ok);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QSignalSpy statusTexts(b.windows().Browser(1), &BrowserControl::StatusTextChange);

    const QString shownSite = QString(site).replace(host, shown);
    const QString address = "http://" + shownSite + "/page";
    b.form().EditUrl->setText("http://" + site + "/page");
    QTest::keyClick(b.form().EditUrl, Qt::Key_Return);
    // Untitled, the page is named by its address once it is there.
    QTRY_VERIFY_WITH_TIMEOUT(b.idle() && b.form().windowTitle().contains("/page"), LoadTimeout);
    QCOMPARE(b.form().EditUrl->text(), address);
    const BrowserWindow &record = b.record();
    QCOMPARE(record.Bulb(record.LastBulb).URL, address);
    // The engine names an untitled page by its address, by the same rule: so do the caption and
    // the bulb.
    QCOMPARE(record.Bulb(record.LastBulb).Title, shownSite + "/page");

    // The pointer comes onto the link from elsewhere on the page, as a hand moves it.
    QTest::mouseMove(b.page(), QPoint(320, 200));
    QTest::mouseMove(b.page(), QPoint(40, 40));
    const QString link = "http://" + shownSite + "/next";
    QTRY_VERIFY2_WITH_TIMEOUT(statusTexts.contains(QVariantList{link}), qPrintable(QDebug::toString(statusTexts)), LoadTimeout);
    for (const QVariantList &text : std::as_const(statusTexts)) {
        if (host != shown)
            QVERIFY2(!text.at(0).toString().contains(host), qPrintable(text.at(0).toString()));
    }
}

EVERGLEAM_ENGINE_TEST_MAIN(TestDisplayAddress)

#include "tst_displayaddress.moc"

// The limits no page can get past, as pure rules: the print dialog a page keeps asking for,
// notifications by the hundred, certificate exceptions, and files that would run.

#include "browser/notificationrate.h"
#include "browser/printrequests.h"
#include "downloads/runnablefiles.h"
#include "platform/certificateexceptions.h"

#include <QTest>

Q_DECLARE_METATYPE(CertificateException)

namespace {

// A page stands for itself by its address: the rules never look into it.
const BrowserControl *page(int n)
{
    return reinterpret_cast<const BrowserControl *>(quintptr(n) * 8);
}

} // namespace

class TestPageLimits : public QObject
{
    Q_OBJECT
private slots:
    void printRequests_data();
    void printRequests();
    void notificationRate_data();
    void notificationRate();
    void notificationsAskedAboutOnce();
    void certificateExceptions_data();
    void certificateExceptions();
    void filesThatRun_data();
    void filesThatRun();
};

void TestPageLimits::printRequests_data()
{
    // Each step at a time (ms): "ask N" (the answer is the step's last letter: D for a dialog,
    // R for refused), "dismiss N", "act N".
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a dialog each time the page asks in peace")
        << QStringList{"0 ask 1 D", "100 dismiss 1", "10100 ask 1 D", "10200 dismiss 1", "25000 ask 1 D"};
    QTest::newRow("asking again soon after is refused, and from then on")
        << QStringList{"0 ask 1 D", "100 dismiss 1", "300 ask 1 R", "20000 ask 1 R", "90000 ask 1 R"};
    QTest::newRow("until the user acts on the page")
        << QStringList{"0 ask 1 D", "100 dismiss 1", "300 ask 1 R", "400 act 1", "500 ask 1 D"};
    QTest::newRow("another page is not held by it")
        << QStringList{"0 ask 1 D", "100 dismiss 1", "300 ask 1 R", "400 ask 2 D", "500 act 2", "600 ask 1 R"};
}

void TestPageLimits::printRequests()
{
    QFETCH(QStringList, steps);
    PrintRequests requests;
    for (const QString &step : std::as_const(steps)) {
        const QStringList words = step.split(' ');
        const qint64 now = words[0].toLongLong();
        const BrowserControl *p = page(words[2].toInt());
        if (words[1] == "ask")
            QVERIFY2(requests.request(p, now) == (words[3] == "D"), qPrintable(step));
        else if (words[1] == "dismiss")
            requests.dismissed(p, now);
        else
            requests.userActed(p);
    }
}

void TestPageLimits::notificationRate_data()
{
    // Notifications of sites at times (ms) "SITE@TIME", and a look at what is due "due@TIME";
    // what happens to each: S shown, H held, - dropped, and for a look what it tells.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("outcome");
    QTest::newRow("one a second") << QStringList{"a@0", "a@1000", "a@2500"} << QStringList{"S", "S", "S"};
    QTest::newRow("a burst told as one") << QStringList{"a@0", "a@10", "a@20", "a@30", "due@500", "due@1000", "a@1100"}
                                         << QStringList{"S", "H", "H", "H", "", "a:3", "H"};
    QTest::newRow("each site its own rate") << QStringList{"a@0", "b@10", "a@20", "due@1000"}
                                            << QStringList{"S", "S", "H", "a:1"};
    QTest::newRow("held ones wait for a second after the last told")
        << QStringList{"a@0", "a@10", "due@1000", "a@1500", "due@1999", "due@2000"}
        << QStringList{"S", "H", "a:1", "H", "", "a:1"};
}

void TestPageLimits::notificationRate()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, outcome);
    NotificationRate rate;
    QStringList got;
    for (const QString &event : std::as_const(events)) {
        const QString what = event.section('@', 0, 0);
        const qint64 at = event.section('@', 1).toLongLong();
        if (what == "due") {
            QStringList told;
            for (const auto &[site, count] : rate.due(at))
                told << QString("%1:%2").arg(site).arg(count);
            got << told.join(',');
            continue;
        }
        switch (rate.offer(what, at).verdict) {
        case NotificationRate::Verdict::Show:
            got << "S";
            break;
        case NotificationRate::Verdict::Hold:
            got << "H";
            break;
        case NotificationRate::Verdict::Drop:
            got << "-";
            break;
        }
    }
    QCOMPARE(got, outcome);
}

// More than MaxPerMinute in a minute: asked once; Block drops the rest, Allow asks no more.
void TestPageLimits::notificationsAskedAboutOnce()
{
    for (const bool allowed : {false, true}) {
        NotificationRate rate;
        int asked = 0;
        qint64 at = 0;
        for (int i = 0; i < 3 * NotificationRate::MaxPerMinute; ++i, at += 100) {
            rate.due(at);
            if (rate.offer("a", at).ask) {
                ++asked;
                QCOMPARE(i, NotificationRate::MaxPerMinute);
                rate.answer("a", allowed);
            }
        }
        QCOMPARE(asked, 1);
        rate.due(at + 4000);
        QCOMPARE(rate.offer("a", at + 5000).verdict,
                 allowed ? NotificationRate::Verdict::Show : NotificationRate::Verdict::Drop);
        QVERIFY(!rate.offer("b", at).ask);
    }
    // Spread over more than a minute, as many are no flood.
    NotificationRate slow;
    for (int i = 0; i < 3 * NotificationRate::MaxPerMinute; ++i)
        QVERIFY(!slow.offer("a", qint64(i) * 2100).ask);
}

void TestPageLimits::certificateExceptions_data()
{
    QTest::addColumn<CertificateException>("other");
    QTest::addColumn<bool>("allowed");
    const CertificateException made{"127.0.0.1", 18443, QByteArray(32, 'a'), -202};
    QTest::newRow("the very one") << made << true;
    CertificateException port = made;
    port.port = 18444;
    QTest::newRow("another port") << port << false;
    CertificateException host = made;
    host.host = "localhost";
    QTest::newRow("another host") << host << false;
    CertificateException certificate = made;
    certificate.fingerprint = QByteArray(32, 'b');
    QTest::newRow("another certificate") << certificate << false;
    CertificateException error = made;
    error.error = -200;
    QTest::newRow("another fault") << error << false;
}

// Going on despite a certificate accepts that certificate for that fault on that host and port.
void TestPageLimits::certificateExceptions()
{
    QFETCH(CertificateException, other);
    QFETCH(bool, allowed);
    CertificateExceptions exceptions;
    exceptions.allow(CertificateException{"127.0.0.1", 18443, QByteArray(32, 'a'), -202});
    QCOMPARE(exceptions.allowed(other), allowed);
}

void TestPageLimits::filesThatRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("runs");
    const QStringList octets{"application/octet-stream"};
    QTest::newRow("data") << "data.bin" << QByteArray("\x01\x02\x03\x04") << false << octets << false;
    QTest::newRow("a picture") << "star.png" << QByteArray("\x89PNG") << false << QStringList{"image/png"} << false;
    QTest::newRow("a document") << "letter.pdf" << QByteArray("%PDF") << false << QStringList{"application/pdf"}
                                << false;
    QTest::newRow("ELF whatever its name") << "photo.jpg" << QByteArray("\x7f" "ELF") << false << octets << true;
    QTest::newRow("#! whatever its name") << "notes.txt" << QByteArray("#!/b") << false
                                          << QStringList{"text/plain"} << true;
    QTest::newRow("execute bit") << "tool" << QByteArray("abcd") << true << octets << true;
    for (const char *name : {"run.sh", "gift.py", "x.pl", "Setup.EXE", "a.desktop", "app.jar", "App.AppImage",
                             "pkg.deb", "install.run", "tool.rpm"})
        QTest::newRow(name) << name << QByteArray("abcd") << false << octets << true;
    QTest::newRow("type that runs") << "noname" << QByteArray("abcd") << false
                                    << QStringList{"application/x-shellscript", "text/plain"} << true;
    QTest::newRow("type that is a kind of program") << "thing" << QByteArray("abcd") << false
                                                    << QStringList{"text/x-python", "application/x-executable"}
                                                    << true;
}

// What the desktop would run is never opened from the downloads list: by its first bytes, its
// execute bits, its name and its type.
void TestPageLimits::filesThatRun()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(bool, executable);
    QFETCH(QStringList, types);
    QFETCH(bool, runs);
    QCOMPARE(!WhyItRuns(FileTraits{name, head, executable, types}).isEmpty(), runs);
}

QTEST_GUILESS_MAIN(TestPageLimits)

#include "tst_pagelimits.moc"

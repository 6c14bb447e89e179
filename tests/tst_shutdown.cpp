// The program run as the user runs it, ended as a log-out, kill or terminal ends it.

#include "httpserver.h"
#include "testhome.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

constexpr int StartTimeout = 60000;
const QByteArray StartPath = "/products/evergleambrowser/startup-10.htm";

// Runs the program with its maker site on the server until the server hears from it.
bool start(QProcess &program, const HttpServer &server, const QByteArray &path)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("EVERGLEAM_MAKER_SITE", server.url());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(EVERGLEAM_TEST_PROGRAM, QStringList());
    return program.waitForStarted()
        && QTest::qWaitFor([&] { return !server.requestsFor(path).isEmpty(); }, StartTimeout);
}

} // namespace

class TestShutdown : public QObject
{
    Q_OBJECT
private slots:
    void signalsEndLikeClosing_data();
    void signalsEndLikeClosing();
};

void TestShutdown::signalsEndLikeClosing_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// A cookie and a stored value written just before the signal are there at the next start.
void TestShutdown::signalsEndLikeClosing()
{
    QFETCH(int, signalNumber);
    TestHome home;
    HttpServer server;
    QVERIFY(server.start());
    server.setHtml(StartPath, "<title>Store</title><script>document.cookie = 'elf=Pip; max-age=86400';"
                              " localStorage.setItem('sleigh', 'red'); fetch('/stored');</script>");
    QProcess first;
    QVERIFY(start(first, server, "/stored"));
    ::kill(pid_t(first.processId()), signalNumber);
    QVERIFY(first.waitForFinished(StartTimeout));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);

    server.setHtml(StartPath, "<title>Read</title><script>fetch('/read', {method: 'POST',"
                              " body: document.cookie + ' ' + localStorage.getItem('sleigh')});</script>");
    QProcess second;
    QVERIFY(start(second, server, "/read"));
    QCOMPARE(server.requestsFor("/read").first().body, "elf=Pip red");
    ::kill(pid_t(second.processId()), SIGTERM);
    QVERIFY(second.waitForFinished(StartTimeout));
}

QTEST_GUILESS_MAIN(TestShutdown)

#include "tst_shutdown.moc"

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
    void titleStormEnds();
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

// A page that renames itself a hundred times every 10 ms, with long titles, for ten seconds and
// on: SIGTERM still ends the program, normally. (How soon is a benchmark: bench/storm.)
void TestShutdown::titleStormEnds()
{
    TestHome home;
    HttpServer server;
    QVERIFY(server.start());
    server.setHtml(StartPath, "<title>Storm</title><script>let n = 0; const pad = 'p'.repeat(3000);"
                              "setInterval(() => { for (let i = 0; i < 100; i++) document.title = 'x ' + (n++) + ' ' + pad; }, 10);"
                              "setTimeout(() => fetch('/stormed'), 10000);</script>");
    QProcess program;
    QVERIFY(start(program, server, "/stormed"));
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(StartTimeout));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestShutdown)

#include "tst_shutdown.moc"

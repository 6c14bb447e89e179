// The program killed, ended normally, or brought down again and again, then started once more:
// its windows come back, or the start page, as they should. The first runs are the program
// itself in processes of their own; the last start runs here, on the real engine, to look
// inside it.

#include "enginefixture.h"
#include "history/windowsession.h"
#include "shell/paths.h"

#include <QProcess>
#include <QSaveFile>
#include <QTest>

#include <csignal>

namespace {

constexpr int ProgramTimeout = 60000;

// Each page goes on to the next by itself; once shown it tells the server, past any cache.
void chainedPages(HttpServer &server)
{
    const auto page = [](const QByteArray &name, const QByteArray &next) {
        QByteArray script = "fetch('/shown-" + name + "', {cache: 'no-store'});";
        if (!next.isEmpty())
            script += "setTimeout(() => { location = '/" + next + ".htm'; }, 200);";
        return "<!doctype html><title>Page " + name + "</title><p>" + name + "</p><script>onload = () => {" + script
            + "};</script>";
    };
    server.setHtml("/one-a.htm", page("one-a", "one-b"));
    server.setHtml("/one-b.htm", page("one-b", "one-c"));
    server.setHtml("/one-c.htm", page("one-c", {}));
    server.setHtml("/two-a.htm", page("two-a", "two-b"));
    server.setHtml("/two-b.htm", page("two-b", {}));
    server.setHtml("/products/evergleambrowser/startup-10.htm", page("start", {}));
}

int shown(const HttpServer &server, const QByteArray &name)
{
    return int(server.requestsFor("/shown-" + name).size());
}

QString stateFile()
{
    return UserFilesDir() + QStringLiteral("windows.json");
}

// The program, run as the user runs it, on the addresses given.
struct Run
{
    Run(const HttpServer &server, const QStringList &addresses)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("EVERGLEAM_MAKER_SITE"), server.url());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(EVERGLEAM_TEST_PROGRAM), addresses);
    }
    ~Run()
    {
        if (program.state() != QProcess::NotRunning)
            end(SIGKILL);
    }
    bool end(int signalNumber)
    {
        ::kill(pid_t(program.processId()), signalNumber);
        return program.waitForFinished(ProgramTimeout);
    }
    QProcess program;
};

// The state file says so, as the program last wrote it.
bool stateHolds(const std::function<bool(const WindowState &)> &condition)
{
    return QTest::qWaitFor(
        [&] {
            const auto state = ReadWindowState(stateFile());
            return state && condition(*state);
        },
        ProgramTimeout);
}

bool endsWith(const SavedWindow &window, const char *page, int bulbs)
{
    return window.address.endsWith(QLatin1String(page)) && window.bulbs.size() == bulbs;
}

} // namespace

class TestSessionRestore : public QObject
{
    Q_OBJECT
private slots:
    void killedProgramComesBack();
    void normalEndStartsPlain();
    void crashLoopStartsPlain();
};

// Killed after a few pages in two windows: both windows come back with their bulbs, the current
// one loads its page, the other only once it is selected, and nothing is recorded twice.
void TestSessionRestore::killedProgramComesBack()
{
    TestHome home;
    HttpServer server;
    QVERIFY(server.start());
    chainedPages(server);
    {
        Run run(server, {server.url(QStringLiteral("/one-a.htm")), server.url(QStringLiteral("/two-a.htm"))});
        QVERIFY(stateHolds([](const WindowState &state) {
            return state.windows.size() == 2 && endsWith(state.windows[0], "/one-c.htm", 3)
                && endsWith(state.windows[1], "/two-b.htm", 2) && state.current == 2;
        }));
        QVERIFY(run.end(SIGKILL));
    }
    const WindowState before = *ReadWindowState(stateFile());
    QVERIFY(!before.clean);
    QCOMPARE(shown(server, "one-c"), 1);
    QCOMPARE(shown(server, "two-b"), 1);

    Browsing again([](HttpServer &) {}, home.path() + QStringLiteral("/data"));
    QVERIFY(again.ok);
    QCOMPARE(again.windows().gWindowSlots(), 2);
    QCOMPARE(again.windows().gCurBrowser(), 2);
    for (const SavedWindow &window : before.windows) {
        const BrowserWindow &record = again.record(window.number);
        QCOMPARE(record.LastBulb, window.lastBulb);
        for (const SavedBulb &bulb : window.bulbs) {
            QCOMPARE(record.Bulb(bulb.position).URL, bulb.url);
            QCOMPARE(record.Bulb(bulb.position).Color, bulb.color);
            QCOMPARE(record.Bulb(bulb.position).Title, bulb.title);
        }
    }
    QCOMPARE(again.record(2).Bulb(2).Title, QStringLiteral("Page two-b"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(server, "two-b"), 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(again.idle(2), LoadTimeout);
    QCOMPARE(again.form().gCurStatusBarText(), QStringLiteral("Windows restored after an unexpected end"));
    QCOMPARE(again.record(2).LastBulb, 2);
    QCOMPARE(shown(server, "one-c"), 1);

    again.windows().SelectBrowserWindow(1);
    QTRY_COMPARE_WITH_TIMEOUT(shown(server, "one-c"), 2, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(again.idle(1), LoadTimeout);
    QCOMPARE(again.record(1).LastBulb, 3);
}

// Closed normally (a termination signal ends it as closing does): the next start is the start
// page in one window.
void TestSessionRestore::normalEndStartsPlain()
{
    TestHome home;
    HttpServer server;
    QVERIFY(server.start());
    chainedPages(server);
    {
        Run run(server, {server.url(QStringLiteral("/one-a.htm"))});
        QVERIFY(stateHolds([](const WindowState &state) {
            return state.windows.size() == 1 && endsWith(state.windows[0], "/one-c.htm", 3);
        }));
        QVERIFY(run.end(SIGTERM));
    }
    QVERIFY(ReadWindowState(stateFile())->clean);

    Browsing again([](HttpServer &) {}, home.path() + QStringLiteral("/data"));
    QVERIFY(again.ok);
    QTRY_VERIFY_WITH_TIMEOUT(again.idle(1), LoadTimeout);
    QCOMPARE(again.windows().gWindowSlots(), 1);
    QCOMPARE(again.record(1).Bulb(1).URL, again.server.url(QStringLiteral("/products/evergleambrowser/startup-10.htm")));
    QCOMPARE(again.record(1).LastBulb, 1);
    QCOMPARE(shown(server, "one-c"), 1);
    QCOMPARE(again.form().gCurStatusBarText(), QString());
}

// Two restored starts in a row that each ended at once: the third start is plain and says why.
void TestSessionRestore::crashLoopStartsPlain()
{
    TestHome home;
    HttpServer server;
    QVERIFY(server.start());
    chainedPages(server);
    // A run that was killed on the last page of the chain.
    WindowState crashed;
    crashed.current = 1;
    crashed.windows = {SavedWindow{1, server.url(QStringLiteral("/one-c.htm")), 1,
                                   {SavedBulb{1, server.url(QStringLiteral("/one-c.htm")), {}, 2, 0}}}};
    GetWindowsDir();
    QSaveFile file(stateFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(EncodeWindowState(crashed));
    QVERIFY(file.commit());

    for (int start = 1; start <= 2; ++start) {
        Run run(server, {});
        QTRY_COMPARE_WITH_TIMEOUT(shown(server, "one-c"), start, ProgramTimeout);
        QVERIFY(stateHolds([start](const WindowState &state) { return state.restored && state.earlyEnds == start - 1; }));
        QVERIFY(run.end(SIGKILL));
    }

    Browsing again([](HttpServer &) {}, home.path() + QStringLiteral("/data"));
    QVERIFY(again.ok);
    QTRY_VERIFY_WITH_TIMEOUT(again.idle(1), LoadTimeout);
    QCOMPARE(again.record(1).Bulb(1).URL, again.server.url(QStringLiteral("/products/evergleambrowser/startup-10.htm")));
    QCOMPARE(shown(server, "one-c"), 2);
    QCOMPARE(again.form().gCurStatusBarText(),
             QStringLiteral("Windows not restored: the last 2 starts that restored them ended unexpectedly within a minute"));
}

EVERGLEAM_ENGINE_TEST_MAIN(TestSessionRestore)

#include "tst_sessionrestore.moc"

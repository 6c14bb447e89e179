#include "cards/sitecards.h"
#include "cards/sitesfile.h"
#include "history/windowsession.h"
#include "httpserver.h"
#include "shellfixture.h"
#include "shell/paths.h"
#include "programprocess.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr int LoadTimeout = 60000;
constexpr int HandOverTimeout = 30000;
const QByteArray StartPage = "/products/evergleambrowser/startup-10.htm";
const QString DesktopId = QStringLiteral("com.quillfern.evergleam");
// More than a WAV file's header: a song is being played.
constexpr qint64 MusicPlayedBytes = 64 * 1024;

// A page that tells the server how long its window's history is: 1 in a new window.
QByteArray historyPage(const QByteArray &title)
{
    return "<!doctype html><title>" + title + "</title><p>" + title
        + "</p><script>fetch('/history/" + title + "/' + history.length)</script>";
}

// Runs a command to its end; its output, with the exit code in front, for a failure message.
QString run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        *exitCode = -1;
        return program + QStringLiteral(" did not finish");
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void twoProgramsOnOneProfile();
    void simultaneousStarts();
    void installedProgram();
    void cardSurvivesAKill();

private:
    std::unique_ptr<VirtualDisplay> m_display;
    HttpServer m_server;
};

void TestDesktop::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), "needs the packages xvfb and xdotool");
    m_display = std::make_unique<VirtualDisplay>();
    QVERIFY2(!m_display->name().isEmpty(), "Xvfb did not start");
    QVERIFY(m_server.start());
    m_server.setHtml(StartPage, "<!doctype html><title>Start</title><p>Welcome</p>");
    for (const QByteArray name : {"handed", "a", "b", "c", "linked"})
        m_server.setHtml("/" + name + ".htm", historyPage(name));
}

void TestDesktop::twoProgramsOnOneProfile()
{
    TestHome home;
    const qsizetype startPages = m_server.requestsFor(StartPage).size();
    ProgramProcess first(EVERGLEAM_PROGRAM, *m_display, m_server.url());
    first.start();
    QVERIFY2(first.waitForMainWindow(LoadTimeout), qPrintable(first.output()));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor(StartPage).size(), startPages + 1, LoadTimeout);

    ProgramProcess second(EVERGLEAM_PROGRAM, *m_display, m_server.url());
    second.start({m_server.url("/handed.htm")});
    QVERIFY(second.waitForExit(HandOverTimeout));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The running program opens the page in a window of its own, a new one.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/handed.htm").size(), 1, LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/history/handed/1").size(), 1, LoadTimeout);

    // Without addresses, a start only asks the running program to come forward.
    ProgramProcess third(EVERGLEAM_PROGRAM, *m_display, m_server.url());
    third.start();
    QVERIFY(third.waitForExit(HandOverTimeout));
    QCOMPARE(third.exitCode(), 0);
    QVERIFY(first.isRunning());
    QCOMPARE(m_server.requestsFor(StartPage).size(), startPages + 1);
}

void TestDesktop::simultaneousStarts()
{
    TestHome home;
    const qsizetype startPages = m_server.requestsFor(StartPage).size();
    std::vector<std::unique_ptr<ProgramProcess>> starts;
    for (const QString name : {"a", "b", "c"}) {
        starts.push_back(std::make_unique<ProgramProcess>(EVERGLEAM_PROGRAM, *m_display, m_server.url()));
        starts.back()->start({m_server.url("/" + name + ".htm")});
    }
    const auto running = [&starts] {
        return std::count_if(starts.begin(), starts.end(), [](const auto &start) { return start->isRunning(); });
    };
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, HandOverTimeout);
    ProgramProcess *program = nullptr;
    for (const auto &start : starts) {
        if (start->isRunning())
            program = start.get();
        else
            QCOMPARE(start->exitCode(), 0);
    }

    // The one program opens its own address and the two handed to it, each once.
    QVERIFY2(program->waitForMainWindow(LoadTimeout), qPrintable(program->output()));
    for (const QByteArray name : {"a", "b", "c"})
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/" + name + ".htm").size(), 1, LoadTimeout);
    QCOMPARE(m_server.requestsFor(StartPage).size(), startPages);
    QCOMPARE(running(), 1);
}

void TestDesktop::installedProgram()
{
    QTemporaryDir root;
    const QString prefix = root.path() + "/usr";
    int exitCode = 0;
    QString output = run(CMAKE_COMMAND, {"--install", EVERGLEAM_BUILD_DIR, "--prefix", prefix}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));

    // The program in its own folder with its launcher, started through a link to the launcher in
    // the binaries' folder.
    const QString program = prefix + "/lib/evergleam/evergleam";
    QVERIFY(QFileInfo(program).isExecutable());
    const QString launcher = prefix + "/lib/evergleam/evergleam-launcher";
    QVERIFY(QFileInfo(launcher).isExecutable());
    const QFileInfo link(prefix + "/bin/evergleam");
    QVERIFY(link.isSymLink());
    QCOMPARE(link.canonicalFilePath(), QFileInfo(launcher).canonicalFilePath());
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png").arg(prefix).arg(size).arg(DesktopId);
        QCOMPARE(QImage(icon).size(), QSize(size, size));
    }
    QVERIFY(QFileInfo::exists(prefix + "/share/icons/hicolor/scalable/apps/" + DesktopId + ".svg"));
    const QStringList songs =
        QDir(QFileInfo(EVERGLEAM_PROGRAM).dir().filePath("Music")).entryList({"*.mid"}, QDir::Files, QDir::Name);
    QVERIFY(!songs.isEmpty());
    QCOMPARE(QDir(prefix + "/lib/evergleam/Music").entryList({"*.mid"}, QDir::Files, QDir::Name), songs);
    // The spelling dictionaries where the engine looks for them, beside the program.
    QVERIFY(QFileInfo(prefix + "/lib/evergleam/qtwebengine_dictionaries/en-US.bdic").size() > 0);

    for (const char *tool : {"desktop-file-validate", "appstreamcli"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), "needs the packages desktop-file-utils and appstream");
    output = run("desktop-file-validate", {prefix + "/share/applications/" + DesktopId + ".desktop"}, &exitCode);
    QVERIFY2(exitCode == 0 && output.isEmpty(), qPrintable(output));
    output = run("appstreamcli", {"validate", "--no-net", prefix + "/share/metainfo/" + DesktopId + ".metainfo.xml"},
                 &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    // The metadata, its desktop entry and its icons together, as a software centre reads them.
    output = run("appstreamcli", {"validate-tree", "--no-net", root.path()}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));

    // Started through the link, with no program running, the launcher becomes the program, which
    // finds its songs in its own folder and plays them.
    TestHome home;
    const qsizetype startPages = m_server.requestsFor(StartPage).size();
    ProgramProcess installed(link.filePath(), *m_display, m_server.url());
    installed.start();
    QVERIFY2(installed.waitForMainWindow(LoadTimeout), qPrintable(installed.output()));
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(installed.processId())).canonicalFilePath(),
             QFileInfo(program).canonicalFilePath());
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor(StartPage).size(), startPages + 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(installed.soundFile()).size() > MusicPlayedBytes, LoadTimeout);

    // A link opened through the desktop entry: its command, found among the installed binaries.
    QFile entry(prefix + "/share/applications/" + DesktopId + ".desktop");
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList command;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith("Exec="))
            command = line.mid(5).split(' ');
    }
    QVERIFY(command.size() > 1);
    const QString executable = QStandardPaths::findExecutable(command.takeFirst(), {prefix + "/bin"});
    QCOMPARE(executable, link.filePath());
    command.replaceInStrings("%U", m_server.url("/linked.htm"));
    ProgramProcess linked(executable, *m_display, m_server.url());
    linked.start(command);
    QVERIFY(linked.waitForExit(HandOverTimeout));
    QCOMPARE(linked.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/linked.htm").size(), 1, LoadTimeout);
}

// Killed right after a card was made, the program shows it at the next start.
void TestDesktop::cardSurvivesAKill()
{
    TestHome home;
    const QString sites = UserFilesDir() + QStringLiteral("sites.evg");
    const QString windows = UserFilesDir() + QStringLiteral("windows.json");
    const auto pageWithBulb = [&windows] {
        const std::optional<WindowState> state = ReadWindowState(windows);
        return state && !state->windows.isEmpty() && !state->windows.first().bulbs.isEmpty();
    };
    const auto kill = [](ProgramProcess &program) {
        ::kill(pid_t(program.processId()), SIGKILL);
        return program.waitForExit(LoadTimeout);
    };

    ProgramProcess first(EVERGLEAM_PROGRAM, *m_display, m_server.url());
    first.start();
    QVERIFY2(first.waitForMainWindow(LoadTimeout), qPrintable(first.output()));
    QVERIFY(QTest::qWaitFor(pageWithBulb, LoadTimeout));
    // A card of the page, the first design chosen with Enter.
    first.pressKeys({QStringLiteral("ctrl+d"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(ReadSitesFile(sites).cards.size(), 1, LoadTimeout);
    QVERIFY(kill(first));
    const SiteCard made = ReadSitesFile(sites).cards.first();
    QVERIFY(made.Url.endsWith(QString::fromLatin1(StartPage)));

    // The next start shows the card the file holds.
    ShellFixture next(CardsGlobals{15, 15, sites});
    QCOMPARE(next.form->cards().CardCount(), 1);
    QCOMPARE(next.form->cards().CardList(1), made);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"

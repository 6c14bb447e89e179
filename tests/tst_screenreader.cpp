// The program as a blind user meets it: Debian's screen reader, Orca, runs on a display, a
// session bus and an accessibility bus of the test's own, and the program is driven by keys
// alone. What Orca says is read from its debug log, where every utterance is written whether or
// not a speech engine is there to speak it.

#include "httpserver.h"
#include "programprocess.h"
#include "testhome.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include <unistd.h>

namespace {

constexpr int LoadTimeout = 60000;
const QByteArray StartPage = "/products/evergleambrowser/startup-10.htm";
const QString BusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// Orca writes its debug log through a buffer; each line is wanted as it is said.
const QByteArray OrcaCustomizations = "import orca.debug\n"
                                      "if orca.debug.debugFile:\n"
                                      "    orca.debug.debugFile.reconfigure(line_buffering=True)\n";

const QByteArray SnowmanPage = "<!doctype html><title>Snowman Page</title><h1>Building a snowman</h1>"
                               "<p>Roll three balls of snow.</p><p><a href='/reindeer.htm'>Go to Reindeer</a></p>";
const QByteArray ReindeerPage = "<!doctype html><title>Reindeer Page</title><h1>Reindeer</h1>"
                                "<p>Star, star, star: the reindeer follow the star.</p>";
const QByteArray WherePage = "<!doctype html><title>Where Page</title><p>Where are you?</p>"
                             "<script>navigator.geolocation.getCurrentPosition(() => {}, () => {});</script>";

// A line of the session bus's or Orca's output, waited for.
QByteArray readLine(QProcess &process)
{
    const QDeadlineTimer deadline(LoadTimeout);
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    return process.readLine().trimmed();
}

} // namespace

// Keys pressed at once ("key ctrl+h", "type words"), and what Orca says after them, in order.
struct Step
{
    QString keys;
    QStringList phrases;
};
using Steps = QList<Step>;
Q_DECLARE_METATYPE(Steps)

class TestScreenReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void whatOrcaSays_data();
    void whatOrcaSays();

private:
    // Adds what Orca said since the last call to m_said, one utterance a line.
    void listen();
    // Every phrase, in this order, among what Orca says from utterance from on.
    bool hears(const QStringList &phrases, qsizetype from = 0);
    void press(const QString &step);
    // The server's host and port, as typed and as said.
    QString server() const { return m_server.url().mid(QStringLiteral("http://").size()); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualDisplay> m_display;
    QProcess m_sessionBus;
    QProcess m_accessibilityBus;
    QProcess m_orca;
    QString m_orcaLog;
    qint64 m_logRead = 0;
    QStringList m_said;
    HttpServer m_server;
    std::unique_ptr<ProgramProcess> m_program;
    QString m_window;
};

void TestScreenReader::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon", "orca"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 "needs the packages xvfb, xdotool, dbus-daemon and orca");
    QVERIFY2(QFileInfo(BusLauncher).isExecutable(), "needs the package at-spi2-core");
    // Orca refuses to start beside another of the same user, which it would have to end: the
    // user's own screen reader is left alone.
    QProcess others;
    others.start(QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("-u"),
                                           QString::number(getuid()), QStringLiteral("orca")});
    others.waitForFinished();
    if (!others.readAllStandardOutput().trimmed().isEmpty())
        QSKIP("Orca runs for this user already");
    m_home = std::make_unique<TestHome>();
    m_display = std::make_unique<VirtualDisplay>();
    QVERIFY2(!m_display->name().isEmpty(), "Xvfb did not start");
    QVERIFY(m_server.start());
    m_server.setHtml(StartPage, "<!doctype html><title>Start</title><p>Welcome</p>");
    m_server.setHtml("/snowman.htm", SnowmanPage);
    m_server.setHtml("/reindeer.htm", ReindeerPage);
    m_server.setHtml("/where.htm", WherePage);

    // A session bus of the test's own, which every process started later finds in its
    // environment, as on a desktop.
    m_sessionBus.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(m_sessionBus.waitForStarted());
    const QByteArray sessionAddress = readLine(m_sessionBus);
    QVERIFY(!sessionAddress.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress);
    qputenv("DISPLAY", m_display->name().toLocal8Bit());

    m_accessibilityBus.start(BusLauncher, {QStringLiteral("--launch-immediately")});
    QVERIFY(m_accessibilityBus.waitForStarted());
    const QDBusConnection session = QDBusConnection::connectToBus(QString::fromLatin1(sessionAddress),
                                                                  QStringLiteral("session"));
    QVERIFY(session.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(!QDBusReply<QString>(session.call(QDBusMessage::createMethodCall(
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"))))
                                  .value()
                                  .isEmpty(),
                             LoadTimeout);

    // Orca with settings of its own: speech on, with no speech engine to hear it.
    const QString settings = m_home->path() + QStringLiteral("/orca");
    QDir().mkpath(settings);
    QFile customizations(settings + QStringLiteral("/orca-customizations.py"));
    QVERIFY(customizations.open(QIODevice::WriteOnly) && customizations.write(OrcaCustomizations) > 0);
    customizations.close();
    m_orcaLog = m_home->path() + QStringLiteral("/orca-debug.log");
    m_orca.setProcessChannelMode(QProcess::MergedChannels);
    m_orca.start(QStringLiteral("orca"), {QStringLiteral("--user-prefs"), settings,
                                          QStringLiteral("--debug-file"), m_orcaLog});
    QVERIFY(m_orca.waitForStarted());
    if (!hears({QStringLiteral("Screen reader on.")})) {
        QFile log(m_orcaLog);
        log.open(QIODevice::ReadOnly);
        QByteArray speech;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.contains("SPEECH") || line.contains("ORCA:"))
                speech += line + '\n';
        }
        QFAIL(qPrintable(QStringLiteral("Orca did not start:\n") + m_orca.readAll() + speech));
    }

    m_program = std::make_unique<ProgramProcess>(EVERGLEAM_PROGRAM, *m_display, m_server.url());
    m_program->start();
    QVERIFY2(m_program->waitForMainWindow(LoadTimeout), qPrintable(m_program->output()));
    for (const QString &window : xdotool(m_display->name(), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--pid"),
                                                             QString::number(m_program->processId())})) {
        for (const QString &line : xdotool(m_display->name(), {QStringLiteral("getwindowgeometry"),
                                                                QStringLiteral("--shell"), window})) {
            if (line.startsWith(QStringLiteral("WIDTH=")) && line.mid(6).toInt() >= ProgramProcess::MainWindowMinWidth)
                m_window = window;
        }
    }
    QVERIFY(!m_window.isEmpty());
    xdotool(m_display->name(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    QVERIFY2(hears({QStringLiteral("Page loaded: Start")}), qPrintable(m_said.join('\n')));
}

void TestScreenReader::cleanupTestCase()
{
    m_program.reset();
    for (QProcess *process : {&m_orca, &m_accessibilityBus, &m_sessionBus}) {
        process->terminate();
        if (!process->waitForFinished(10000))
            process->kill();
        process->waitForFinished(10000);
    }
}

void TestScreenReader::listen()
{
    QFile log(m_orcaLog);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logRead))
        return;
    // SPEECH OUTPUT: 'Go to Reindeer link.'{'established': False}: the words, and the voice.
    static const QRegularExpression utterance(QStringLiteral("SPEECH OUTPUT: '(.*)'"));
    while (!log.atEnd()) {
        const QByteArray read = log.readLine();
        // A line still being written is read again, whole, next time.
        if (!read.endsWith('\n'))
            break;
        const QString line = QString::fromUtf8(read);
        m_logRead = log.pos();
        const QRegularExpressionMatch match = utterance.match(line);
        if (match.hasMatch())
            m_said << match.captured(1);
    }
}

bool TestScreenReader::hears(const QStringList &phrases, qsizetype from)
{
    qsizetype next = 0;
    qsizetype at = from;
    const QDeadlineTimer deadline(LoadTimeout);
    while (!deadline.hasExpired()) {
        listen();
        for (; next < phrases.size() && at < m_said.size(); ++at) {
            if (m_said[at].contains(phrases[next]))
                ++next;
        }
        if (next == phrases.size())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// "key ctrl+h" presses keys, "type words" types them, on the program's window. Orca echoes
// every key typed; the next step waits until it has, as a person listening would: a screen
// reader that falls far behind sets aside what it is told meanwhile.
void TestScreenReader::press(const QString &step)
{
    const qsizetype space = step.indexOf(QLatin1Char(' '));
    const QString command = step.left(space);
    QString rest = step.mid(space + 1);
    rest.replace(QStringLiteral("{server}"), server());
    QStringList arguments{QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window, command,
                          QStringLiteral("--delay"), QStringLiteral("150")};
    const bool typing = command == QLatin1String("type");
    arguments += typing ? QStringList{rest} : rest.split(QLatin1Char(' '));
    listen();
    const qsizetype before = m_said.size();
    xdotool(m_display->name(), arguments);
    if (typing)
        QTRY_VERIFY_WITH_TIMEOUT((listen(), m_said.size() - before >= rest.size()), LoadTimeout);
}

// Rows run in order, on one program: each starts where the one before left it. A first start
// has the music on. Each key is pressed once Orca has said what the one before it brought, as a
// person listening would: a screen reader given a second focus before it has spoken the first
// speaks only the second.
void TestScreenReader::whatOrcaSays_data()
{
    QTest::addColumn<Steps>("steps");

    QTest::newRow("an address entered: the page loads and is read")
        << Steps{{"key ctrl+l", {"{server}/products/evergleambrowser/startup-10.htm"}},
                 {"type {server}/snowman.htm", {}},
                 {"key Return", {"Page loaded: Snowman Page", "Snowman Page document web"}}};
    QTest::newRow("Tab: a link of the page") << Steps{{"key Tab", {"Go to Reindeer link"}}};
    QTest::newRow("a bulb revisited from Ctrl+H")
        << Steps{{"key ctrl+h", {"History", "List with 2 items", "Snowman Page", "Light 2 of 2"}},
                 {"key Left", {"Start", "Light 1 of 2"}},
                 {"key Left", {"first"}},
                 {"key Return", {"Page loaded: Start", "Start document web"}}};
    QTest::newRow("the lights again, and Esc back to the page")
        << Steps{{"key ctrl+h", {"History", "Light 3 of 3"}}, {"key Escape", {"Start document web"}}};
    QTest::newRow("a card made with Ctrl+D")
        << Steps{{"key ctrl+d", {"Pick a card style dialog", "push button"}},
                 {"key Return", {"Card made: Start", "Start document web"}}};
    QTest::newRow("the card opened from Ctrl+B")
        << Steps{{"key ctrl+b", {"Card 1 of 1: Start link"}},
                 {"key Return", {"Opening card: Start", "Page loaded: Start"}}};
    QTest::newRow("the music switched off and on")
        << Steps{{"key ctrl+m", {"Music: off"}}, {"key ctrl+m", {"Music: "}}};
    QTest::newRow("a new window, then the first again")
        << Steps{{"key ctrl+n", {"Window 2"}}, {"key ctrl+Tab", {"Window 1: Start"}}};
    QTest::newRow("a permission question")
        << Steps{{"key ctrl+l", {"Address text", "startup-10.htm"}},
                 {"type {server}/where.htm", {}},
                 {"key Return", {"{server} wants to know your location dialog", "Block push button"}}};
    QTest::newRow("the question answered: back to the page")
        << Steps{{"key Return", {"Where Page document web"}}};
    QTest::newRow("a page to search")
        << Steps{{"key ctrl+l", {"Address text", "where.htm"}},
                 {"type {server}/reindeer.htm", {}},
                 {"key Return", {"Page loaded: Reindeer Page", "Reindeer Page document web"}}};
    QTest::newRow("find in page: the count as it changes")
        << Steps{{"key ctrl+f", {"Find in page"}}, {"type star", {"1 of 4"}}, {"key Return", {"2 of 4"}}};
}

void TestScreenReader::whatOrcaSays()
{
    QFETCH(Steps, steps);
    listen();
    const qsizetype from = m_said.size();
    for (const Step &step : steps) {
        listen();
        const qsizetype stepFrom = m_said.size();
        press(step.keys);
        QStringList phrases = step.phrases;
        phrases.replaceInStrings(QStringLiteral("{server}"), server());
        QVERIFY2(hears(phrases, stepFrom),
                 qPrintable(QStringLiteral("after \"%1\", Orca said:\n%2")
                                .arg(step.keys, m_said.mid(from).join(QLatin1Char('\n')))));
    }
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"

// The program as a screen reader meets it: over AT-SPI, on a display and a session bus of the
// test's own, with the accessibility bus the desktop starts for screen readers.

#include "httpserver.h"
#include "programprocess.h"
#include "testhome.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

constexpr int LoadTimeout = 60000;
const QByteArray StartPage = "/products/evergleambrowser/startup-10.htm";
const QString BusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// The names that objects of the program announce, with each object's role as AT-SPI names it.
class NameChanges : public QObject
{
    Q_OBJECT
public:
    explicit NameChanges(const QDBusConnection &bus) : m_bus(bus) {}
    QStringList heard;

public slots:
    void propertyChanged(const QDBusMessage &change)
    {
        const QVariantList arguments = change.arguments();
        if (arguments.value(0).toString() != QLatin1String("accessible-name"))
            return;
        // The signal tells what changed; the name itself is asked for, as a screen reader does.
        QDBusMessage get = QDBusMessage::createMethodCall(change.service(), change.path(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        const QDBusReply<QDBusVariant> name = m_bus.call(get);
        const QDBusReply<QString> role = m_bus.call(QDBusMessage::createMethodCall(
            change.service(), change.path(), QStringLiteral("org.a11y.atspi.Accessible"),
            QStringLiteral("GetRoleName")));
        heard << role.value() + QStringLiteral(": ") + name.value().variant().toString();
    }

private:
    QDBusConnection m_bus;
};

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void statusBarChangesAreHeard();

private:
    std::unique_ptr<VirtualDisplay> m_display;
    QProcess m_sessionBus;
    QProcess m_accessibilityBus;
    std::unique_ptr<NameChanges> m_names;
    HttpServer m_server;
};

void TestScreenReader::initTestCase()
{
    for (const char *tool : {"Xvfb", "dbus-daemon"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), "needs the packages xvfb and dbus-daemon");
    QVERIFY2(QFileInfo(BusLauncher).isExecutable(), "needs the package at-spi2-core");
    m_display = std::make_unique<VirtualDisplay>();
    QVERIFY2(!m_display->name().isEmpty(), "Xvfb did not start");
    QVERIFY(m_server.start());
    m_server.setHtml(StartPage, "<!doctype html><title>Start</title><p>Welcome</p>");
    m_server.setHtml("/sleigh.htm", "<!doctype html><title>Sleigh</title><p>Sleigh</p>");

    // A session bus of the test's own, which the program started later finds in its environment.
    m_sessionBus.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(m_sessionBus.waitForStarted());
    const QDeadlineTimer deadline(LoadTimeout);
    while (!m_sessionBus.canReadLine() && !deadline.hasExpired() && m_sessionBus.state() == QProcess::Running)
        m_sessionBus.waitForReadyRead(100);
    const QByteArray sessionAddress = m_sessionBus.readLine().trimmed();
    QVERIFY(!sessionAddress.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress);
    // As when a screen reader is running.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display->name());
    m_accessibilityBus.setProcessEnvironment(environment);
    m_accessibilityBus.start(BusLauncher, {QStringLiteral("--launch-immediately")});
    QVERIFY(m_accessibilityBus.waitForStarted());
    const QDBusConnection session = QDBusConnection::connectToBus(QString::fromLatin1(sessionAddress),
                                                                  QStringLiteral("session"));
    QVERIFY(session.isConnected());
    QString address;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(address = QDBusReply<QString>(session.call(QDBusMessage::createMethodCall(
                                            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"))))
                        .value())
             .isEmpty(),
        LoadTimeout);
    const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("a11y"));
    QVERIFY(bus.isConnected());

    // Listens as a screen reader does: the registry tells the programs what is listened for.
    QDBusMessage listen = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    listen << QStringLiteral("object:property-change:accessible-name") << QStringList() << QString();
    const QDBusMessage listening = bus.call(listen);
    QVERIFY2(listening.type() == QDBusMessage::ReplyMessage, qPrintable(listening.errorMessage()));
    m_names = std::make_unique<NameChanges>(bus);
    QVERIFY(QDBusConnection(bus).connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                         QStringLiteral("PropertyChange"), m_names.get(),
                                         SLOT(propertyChanged(QDBusMessage))));
}

void TestScreenReader::cleanupTestCase()
{
    m_accessibilityBus.terminate();
    m_accessibilityBus.waitForFinished();
    m_sessionBus.terminate();
    m_sessionBus.waitForFinished();
}

// What the status bar says is read out as it changes, as the page loads and is done.
void TestScreenReader::statusBarChangesAreHeard()
{
    TestHome home;
    ProgramProcess program(EVERGLEAM_PROGRAM, *m_display, m_server.url());
    program.start();
    QVERIFY2(program.waitForMainWindow(LoadTimeout), qPrintable(program.output()));
    QTRY_VERIFY2_WITH_TIMEOUT(m_names->heard.contains(QStringLiteral("status bar: Done")),
                              qPrintable(m_names->heard.join('\n') + program.output()), LoadTimeout);

    // An address handed over opens in a window of its own, which the status bar follows.
    m_names->heard.clear();
    ProgramProcess second(EVERGLEAM_PROGRAM, *m_display, m_server.url());
    second.start({m_server.url("/sleigh.htm")});
    QVERIFY(second.waitForExit(LoadTimeout));
    const QString opening = QStringLiteral("status bar: Opening page %1...").arg(m_server.url("/sleigh.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(m_names->heard.contains(opening), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_names->heard.indexOf(QStringLiteral("status bar: Done")) > m_names->heard.indexOf(opening), LoadTimeout);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"

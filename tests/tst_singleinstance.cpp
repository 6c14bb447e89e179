/*
 * Tests a guard that keeps one program running per user and data area: a SingleInstance claims the
 * socket at InstanceSocketPath, the first claim becomes Primary, and later claims send their
 * addresses over the socket as a message built by EncodeHandOver, which the primary emits through
 * handedOver once it calls serve(). The tests cover decoding of raw messages, stale and abused
 * sockets, callers running as another user, placing the socket when no runtime folder exists, and
 * the launcher executable. The same test binary also acts as a helper process: main checks for the
 * send option before any test runs.
 */
#include "shell/paths.h"
#include "shell/singleinstance.h"
#include "testhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Claim = SingleInstance::Claim;

// Keeps the order of the addresses, so comparisons check order as well as content and print
// readable text on failure.
QStringList texts(const QList<QUrl> &urls)
{
    QStringList result;
    for (const QUrl &url : urls)
        result << url.toString();
    return result;
}

// The socket file a program leaves behind when it crashes: bound, never unlinked, nobody listening.
bool leaveStaleSocket(const QString &path)
{
    // Closing the descriptor without unlinking leaves the socket file on disk with no listener, so
    // a connect is refused; claim must tell this apart from a live program.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    // listen runs only if bind succeeded; the result reports both steps.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return bound;
}

// A program on a fresh user's files, which claims the socket and delivers hand-overs as they come.
struct ServingProgram
{
    // serve() is called even when the claim is not Primary; callers check the returned value to
    // learn whether this object owns the socket.
    bool start()
    {
        const bool primary = program.claim({}) == Claim::Primary;
        program.serve();
        return primary;
    }
    // Takes the first argument of the index-th handedOver emission, a QList<QUrl> held in a
    // QVariant, and turns it into strings.
    QStringList delivered(qsizetype index) const { return texts(handedOver.at(index).at(0).value<QList<QUrl>>()); }

    // Members are built in declaration order: home must come first so that InstanceSocketPath
    // reads this test's environment, and the spy must come after the program it watches.
    TestHome home;
    const QString path = InstanceSocketPath();
    SingleInstance program{path};
    QSignalSpy handedOver{&program, &SingleInstance::handedOver};
};

// As a helper process: sends a raw message to a socket and ends.
constexpr char SendOption[] = "--send-raw";

// Returns 1 only when no connection is made within 5 s; otherUsersRefused reads that exit code to
// decide whether the refusal can be checked here.
int sendRaw(const QString &path, const QByteArray &message)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return 1;
    socket.write(message);
    socket.waitForBytesWritten(5000);
    socket.disconnectFromServer();
    return 0;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void handOverMessages_data();
    void handOverMessages();
    void laterStartsHandOver();
    void staleSocket();
    void brokenHandOversDropped();
    void otherUsersRefused();
    void withoutRuntimeFolder_data();
    void withoutRuntimeFolder();
    void launcherHandsOver();
    void launcherBecomesTheProgram();
};

void TestSingleInstance::handOverMessages_data()
{
    // Each row gives a raw message, whether DecodeHandOver should accept it, and the addresses it
    // should yield.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("addresses");

    const QList<QUrl> sent{QUrl("http://site.test/a b?q=ü#top"), QUrl::fromLocalFile("/tmp/a b#1.html"),
                           QUrl("quillfern://www.quillfern.com/products/")};
    QTest::newRow("addresses in order") << EncodeHandOver(sent) << true << texts(sent);
    // A header with no address lines is still valid and decodes to an empty list, which asks the
    // running program to come forward.
    QTest::newRow("come forward") << EncodeHandOver({}) << true << QStringList();
    QTest::newRow("unopenable lines dropped")
        << QByteArray("evergleam-open\njavascript:alert(1)\nhttp://ok.test/\ndata:text/html,x\nhttp://\nno address\n\n")
        << true << QStringList{"http://ok.test/"};
    QTest::newRow("a page's source dropped")
        << QByteArray("evergleam-open\nview-source:http://ok.test/\nview-source:file:///etc/passwd\n") << true
        << QStringList();
    // Found by the fuzzer: a fragment that holds '#' read differently after one more hand-over.
    QTest::newRow("hashes in the fragment")
        << QByteArray("evergleam-open\nfile:/##opt/\n") << true << QStringList{"file:///#%23opt/"};
    // Without a newline after the last address the message counts as incomplete and is rejected as
    // a whole, so the address before it is not delivered.
    QTest::newRow("cut off") << QByteArray("evergleam-open\nhttp://ok.test/") << false << QStringList();
    QTest::newRow("another message") << QByteArray("GET / HTTP/1.1\n\n") << false << QStringList();
    QTest::newRow("empty") << QByteArray() << false << QStringList();
}

void TestSingleInstance::handOverMessages()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, valid);
    QFETCH(QStringList, addresses);
    const std::optional<QList<QUrl>> decoded = DecodeHandOver(message);
    QCOMPARE(decoded.has_value(), valid);
    if (valid) {
        QCOMPARE(texts(*decoded), addresses);
        // The decoded list must survive encode and decode unchanged; the fragment row with '#'
        // checks this property.
        QCOMPARE(DecodeHandOver(EncodeHandOver(*decoded)), decoded);
    }
}

void TestSingleInstance::laterStartsHandOver()
{
    ServingProgram serving;
    QVERIFY(serving.path.startsWith(serving.home.path() + "/runtime/"));
    QCOMPARE(serving.program.claim({}), Claim::Primary);
    // These claims return HandedOver before the primary serves, so connections are accepted before
    // serve() is called.
    QCOMPARE(SingleInstance(serving.path).claim({QUrl("http://a.test/"), QUrl("https://b.test/")}), Claim::HandedOver);
    QCOMPARE(SingleInstance(serving.path).claim({}), Claim::HandedOver);

    // Received meanwhile, the hand-overs wait until the program serves (the wait can only hide a
    // fault, never make one up).
    QTest::qWait(300);
    QCOMPARE(serving.handedOver.count(), 0);
    // serve() delivers the held hand-overs at once and in order of arrival, so the counts are
    // checked without waiting.
    serving.program.serve();
    QCOMPARE(serving.handedOver.count(), 2);
    QCOMPARE(serving.delivered(0), (QStringList{"http://a.test/", "https://b.test/"}));
    QCOMPARE(serving.delivered(1), QStringList());

    // Once serving, a hand-over is delivered as it arrives.
    QCOMPARE(SingleInstance(serving.path).claim({QUrl("http://c.test/")}), Claim::HandedOver);
    // Once serving, delivery happens in the event loop, so the check waits for it.
    QTRY_COMPARE(serving.handedOver.count(), 3);

    // Other files, another program.
    qputenv("XDG_DATA_HOME", (serving.home.path() + "/other").toLocal8Bit());
    QVERIFY(InstanceSocketPath() != serving.path);
}

void TestSingleInstance::staleSocket()
{
    ServingProgram serving;
    QVERIFY(leaveStaleSocket(serving.path));
    QVERIFY(QFileInfo(serving.path).exists());

    QVERIFY(serving.start());
    QCOMPARE(SingleInstance(serving.path).claim({QUrl("http://a.test/")}), Claim::HandedOver);
    QTRY_COMPARE(serving.handedOver.count(), 1);
}

void TestSingleInstance::brokenHandOversDropped()
{
    ServingProgram serving;
    QVERIFY(serving.start());

    QLocalSocket cutOff;
    cutOff.connectToServer(serving.path);
    QVERIFY(cutOff.waitForConnected(5000));
    cutOff.write("evergleam-open\nhttp://cut.test/");
    cutOff.disconnectFromServer();

    // Written while the program reads, so neither side blocks.
    QLocalSocket oversized;
    oversized.connectToServer(serving.path);
    QVERIFY(oversized.waitForConnected(5000));
    // MaxMessageBytes of filler plus the header exceeds the limit, so the program closes the
    // connection, which the socket sees as its unconnected state.
    oversized.write("evergleam-open\n" + QByteArray(SingleInstance::MaxMessageBytes, 'x') + "\nhttp://big.test/\n");
    QTRY_COMPARE(oversized.state(), QLocalSocket::UnconnectedState);

    // The good hand-over is the only one delivered, which shows that neither broken message was
    // emitted.
    QCOMPARE(SingleInstance(serving.path).claim({QUrl("http://good.test/")}), Claim::HandedOver);
    QTRY_COMPARE(serving.handedOver.count(), 1);
    QCOMPARE(serving.delivered(0), QStringList{"http://good.test/"});
}

void TestSingleInstance::otherUsersRefused()
{
    ServingProgram serving;
    QVERIFY(serving.start());

    // Another user who gets past the folder's and the socket's permissions all the same.
    QProcess stranger;
    // setpriv runs this binary as user and group 65534 with dac_override, so file permissions
    // alone cannot stop the connection; a refusal must come from the program.
    stranger.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--inh-caps=+dac_override",
                               "--ambient-caps=+dac_override", QCoreApplication::applicationFilePath(), SendOption,
                               serving.path, "http://stranger.test/"});
    QVERIFY(stranger.waitForFinished(10000));
    if (stranger.exitCode() != 0)
        QSKIP("cannot run a process as another user with its permissions overridden here");

    // The friend's address is the only one delivered, so the stranger's message was not emitted.
    QCOMPARE(SingleInstance(serving.path).claim({QUrl("http://friend.test/")}), Claim::HandedOver);
    QTRY_COMPARE(serving.handedOver.count(), 1);
    QCOMPARE(serving.delivered(0), QStringList{"http://friend.test/"});
}

void TestSingleInstance::withoutRuntimeFolder_data()
{
    QTest::addColumn<QString>("before"); // what stands where the data area's private folder goes
    QTest::addColumn<bool>("guarded");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("a folder open to others") << "open" << true;
    // With another user's folder in place, InstanceSocketPath returns an empty path and claim
    // returns Unguarded instead of using that folder.
    QTest::newRow("another user's folder") << "stranger" << false;
    // Moved aside, never followed: a private folder of its own is made in its place.
    QTest::newRow("a link to a folder") << "link" << true;
}

void TestSingleInstance::withoutRuntimeFolder()
{
    QFETCH(QString, before);
    QFETCH(bool, guarded);
    TestHome home;
    // With no XDG_RUNTIME_DIR, Qt falls back to a runtime folder under TMPDIR, so TMPDIR is
    // pointed into the test home and restored when the test ends.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString tmp = home.path() + "/tmp";
    QVERIFY(QDir().mkpath(tmp));
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
    // Another user made the shared fallback folder first; Qt refuses a file there just the same.
    QFile squatter(tmp + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
    QVERIFY(squatter.open(QIODevice::WriteOnly));
    // The file placed where that fallback folder would go makes Qt report no runtime location, so
    // the program must choose a folder of its own.
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());

    const QString folder = GetWindowsDir() + "instance";
    const QByteArray folderName = QFile::encodeName(folder);
    if (before == "open") {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(folderName.constData(), 0755) == 0);
    } else if (before == "stranger") {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(folderName.constData(), 0700) == 0);
        if (::chown(folderName.constData(), 65534, 65534) != 0)
            QSKIP("cannot give a folder to another user here");
    } else if (before == "link") {
        QVERIFY(QDir().mkdir(home.path() + "/elsewhere"));
        QVERIFY(QFile::link(home.path() + "/elsewhere", folder));
    }

    const QString path = InstanceSocketPath();
    if (!guarded) {
        QCOMPARE(path, QString());
        QCOMPARE(SingleInstance(path).claim({}), Claim::Unguarded);
        return;
    }
    QCOMPARE(QFileInfo(path).path(), folder);
    // Clearing the current-user flags leaves only the owner, group and other bits; the result must
    // be owner read, write and execute alone, so the folder is 0700.
    QCOMPARE(QFileInfo(folder).permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SingleInstance program(path);
    QSignalSpy handedOver(&program, &SingleInstance::handedOver);
    QCOMPARE(program.claim({}), Claim::Primary);
    program.serve();
    // A newly computed path reaches the same server, so InstanceSocketPath gives the same result
    // on every call.
    QCOMPARE(SingleInstance(InstanceSocketPath()).claim({QUrl("http://a.test/")}), Claim::HandedOver);
    QTRY_COMPARE(handedOver.count(), 1);
    if (before == "link") {
        // The link is renamed to a name starting with instance.link-set-aside-, still points to
        // its target, and nothing is created through it.
        const QStringList kept = QDir(GetWindowsDir()).entryList({"instance.link-set-aside-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(QFileInfo(GetWindowsDir() + kept.first()).symLinkTarget(), home.path() + "/elsewhere");
        QCOMPARE(QDir(home.path() + "/elsewhere").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
}

// The launcher hands its addresses to the running program and ends, having loaded neither the
// browser engine nor any other part of Qt than its core and its network.
void TestSingleInstance::launcherHandsOver()
{
    ServingProgram serving;
    QVERIFY(serving.start());

    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LD_DEBUG=libs makes the glibc loader print each library it loads to standard error, which is
    // read below.
    environment.insert("LD_DEBUG", "libs");
    launcher.setProcessEnvironment(environment);
    launcher.start(EVERGLEAM_LAUNCHER, {"http://a.test/", "https://b.test/x"});
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    QTRY_COMPARE(serving.handedOver.count(), 1);
    QCOMPARE(serving.delivered(0), (QStringList{"http://a.test/", "https://b.test/x"}));

    const QByteArray loaded = launcher.readAllStandardError();
    // Finding the Qt core library shows the loader output was captured; on failure, the last 2000
    // bytes are shown.
    QVERIFY2(loaded.contains("libQt6Core.so"), loaded.right(2000).constData());
    for (const char *library : {"libQt6WebEngineCore", "libQt6Gui", "libQt6Widgets", "libfluidsynth"})
        QVERIFY2(!loaded.contains(library), library);
}

// When nothing is to be handed over, the launcher becomes the program beside it, in the same
// process, with the same command line.
void TestSingleInstance::launcherBecomesTheProgram()
{
    TestHome home;
    QProcess program;
    // No program is serving here, so the launcher has nothing to hand over; identical --version
    // output shows it ran the program's code.
    program.start(EVERGLEAM_PROGRAM, {"--version"});
    QVERIFY(program.waitForFinished(20000));
    QProcess launcher;
    launcher.start(EVERGLEAM_LAUNCHER, {"--version"});
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitCode(), 0);
    const QByteArray version = program.readAllStandardOutput();
    QVERIFY(!version.isEmpty());
    QCOMPARE(launcher.readAllStandardOutput(), version);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Helper mode runs before any test: it sends the header, one address and a final newline to
    // the given socket and exits with sendRaw's result.
    if (argc == 4 && qstrcmp(argv[1], SendOption) == 0)
        return sendRaw(QString::fromLocal8Bit(argv[2]), "evergleam-open\n" + QByteArray(argv[3]) + "\n");
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

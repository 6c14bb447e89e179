/*
 * Tests the command-line parser in two ways. parse hands each table row's arguments, with
 * "evergleam" put in front as the program name, to ParseCommandLine, using the temporary folder as
 * the working folder. It then compares the chosen action, the addresses as strings and the error
 * lines with the row. program starts the built program itself and checks only its exit code and
 * the first line of its standard output and error. initTestCase must run first, since the
 * file-path rows rely on the files and folder it makes in m_dir.
 */
#include "shell/commandline.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Action = CommandLine::Action;

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void program_data();
    void program();

private:
    // Lives as long as the test object, so the files made in initTestCase stay for every row; its
    // path is both the working folder given to the parser and the prefix of the expected file
    // addresses.
    QTemporaryDir m_dir;
};

void TestCommandLine::initTestCase()
{
    // The working folder of the table: two files and a folder.
    for (const QString &name : {"page.html", "a b#1.html"}) {
        // Opening for writing creates the empty file; the second name, with a space and a '#',
        // shows how a path is turned into an address.
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(m_dir.path()).mkdir("pages"));
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("errors");

    const QString dir = m_dir.path();
    QTest::newRow("none") << QStringList() << Action::Start << QStringList() << QStringList();
    QTest::newRow("one") << QStringList{"https://site.test/a?b=c#d"} << Action::Start
                         << QStringList{"https://site.test/a?b=c#d"} << QStringList();
    QTest::newRow("several, in order")
        << QStringList{"http://one.test/", "example.com", "localhost:8080/x", "quillfern://www.quillfern.com/"}
        << Action::Start
        << QStringList{"http://one.test/", "http://example.com", "http://localhost:8080/x", "quillfern://www.quillfern.com/"}
        << QStringList();
    // Relative paths resolve against m_dir; the space stays but '#' becomes %23, so it is not read
    // as the start of a fragment.
    QTest::newRow("file paths") << QStringList{"page.html", "./pages", dir + "/a b#1.html"} << Action::Start
                                << QStringList{"file://" + dir + "/page.html", "file://" + dir + "/pages",
                                               "file://" + dir + "/a b%231.html"}
                                << QStringList();
    // A file address is not checked against the disk, while a bare path that does not exist is
    // skipped, as the next row shows.
    QTest::newRow("file address as written") << QStringList{"file:///no/such.html"} << Action::Start
                                             << QStringList{"file:///no/such.html"} << QStringList();
    // Each rejected argument, the empty one included, gives one error line in argument order, and
    // the valid address among them is still opened.
    QTest::newRow("non-addresses skipped")
        << QStringList{"hello world", "http://one.test/", "./missing.html", "javascript:alert(1)", "http://", "::::", ""}
        << Action::Start << QStringList{"http://one.test/"}
        << QStringList{"evergleam: skipped 'hello world': not an address",
                       "evergleam: skipped './missing.html': no such file",
                       "evergleam: skipped 'javascript:alert(1)': not an address",
                       "evergleam: skipped 'http://': not an address", "evergleam: skipped '::::': not an address",
                       "evergleam: skipped '': not an address"};
    // The address box shows a page's source; another program may not open one in the browser.
    QTest::newRow("a page's source") << QStringList{"view-source:http://one.test/"} << Action::Start << QStringList()
                                     << QStringList{"evergleam: skipped 'view-source:http://one.test/': not an address"};
    // "--" ends the options, so "-v" afterwards is taken as an address and skipped instead of
    // printing the version.
    QTest::newRow("after --, a dash is text") << QStringList{"--", "-v"} << Action::Start << QStringList()
                                              << QStringList{"evergleam: skipped '-v': not an address"};
    // The help action wins, and the address after it is not returned.
    QTest::newRow("--help") << QStringList{"--help", "http://one.test/"} << Action::PrintHelp << QStringList()
                            << QStringList();
    QTest::newRow("-v") << QStringList{"-v"} << Action::PrintVersion << QStringList() << QStringList();
    // One unknown option refuses the whole run: the valid address before it is dropped too.
    QTest::newRow("unknown option") << QStringList{"http://one.test/", "--private"} << Action::Refuse << QStringList()
                                    << QStringList{"evergleam: Unknown option 'private'.",
                                                   "Try 'evergleam --help' for more information."};
    // A single dash reads "platform" as a cluster of one-letter options, hence the letters listed,
    // so the toolkit's own option is refused.
    QTest::newRow("toolkit options are not the program's") << QStringList{"-platform", "offscreen"} << Action::Refuse
                                                           << QStringList() << QStringList{
                                                                  "evergleam: Unknown options: p, l, a, t, f, o, r, m.",
                                                                  "Try 'evergleam --help' for more information."};
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, errors);

    const CommandLine commandLine = ParseCommandLine(QStringList{"evergleam"} + arguments, m_dir.path());
    QCOMPARE(commandLine.action, action);
    QStringList opened;
    // The URLs are turned into strings so they compare with the row's list, encoded characters
    // such as %23 included.
    for (const QUrl &url : commandLine.addresses)
        opened << url.toString();
    QCOMPARE(opened, addresses);
    QCOMPARE(commandLine.errors, errors);
}

void TestCommandLine::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // first lines
    QTest::addColumn<QString>("errors");

    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: evergleam [options] [ADDRESS...]" << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Evergleam Browser " EVERGLEAM_VERSION << "";
    // An unknown option ends the program with code 2 before the address is used.
    QTest::newRow("unknown option") << QStringList{"--bogus", "http://one.test/"} << 2 << ""
                                    << "evergleam: Unknown option 'bogus'.";
}

// The real program answers these before it needs a display or touches the user's files.
void TestCommandLine::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // A fresh home for each row; the last check proves the program wrote nothing into it.
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display named and the xcb platform forced, the program could not open a window, so
    // these answers must come before any display is needed.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // All the user-data folders point at the empty temporary home.
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", home.path());
    program.setProcessEnvironment(environment);
    program.start(EVERGLEAM_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // Only the first line of each stream is compared.
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()).section('\n', 0, 0), output);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()).section('\n', 0, 0), errors);
    QVERIFY(QDir(home.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

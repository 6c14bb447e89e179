/*
 * Checks how the program starts. It covers the data folder and path helpers, rounding and twips
 * conversions, and when the upgrade reminder is due. It also runs the Startup class against a
 * FakePlatform whose fakes record messages, browser windows, navigations and device commands.
 * Startup::Main builds and shows the main window or fails with a critical message, and
 * OpenHandedOver then opens addresses handed over later. The WindowEvents filter, installed on the
 * application, records the order of the main window's showing and painting next to the fake
 * browser's navigations.
 */
#include "browser/browserwindowset.h"
#include "cards/cardchooser.h"
#include "fakeplatform.h"
#include "platform/enginehelper.h"
#include "platform/webengine.h"
#include "platform/makersitehandler.h"
#include "shell/makersite.h"
#include "shell/paths.h"
#include "widgets/rounding.h"
#include "shell/startup.h"
#include "shell/startupglobals.h"
#include "shell/startuptexts.h"
#include "testhome.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"
#include "window/formmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Records, in order, when the main window is shown and painted.
class WindowEvents : public QObject
{
public:
    // Filled in order of arrival; startsUp adds the fake browser's navigations to the same list.
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the whole application, the filter keeps only the Show and Paint events of
        // the object named FormMain; returning false lets every event go on to its target.
        if (watched->objectName() == QStringLiteral("FormMain")
            && (event->type() == QEvent::Show || event->type() == QEvent::Paint))
            seen << (event->type() == QEvent::Show ? QStringLiteral("show") : QStringLiteral("paint"));
        return false;
    }
};

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void addBackslash_data();
    void addBackslash();
    void windowsDir();
    void rounding();
    void twipsPerPixel();
    void reminderDue_data();
    void reminderDue();
    void startsUp();
    void failsWithoutBrowser();
    void startsWithAddresses();
    void handedOverAddresses();
    void tooManyAddresses_data();
    void tooManyAddresses();
    void handedOverWhileChoosing_data();
    void handedOverWhileChoosing();
    void engineHelper_data();
    void engineHelper();
    void makerSiteAddress_data();
    void makerSiteAddress();
    void makerSiteResources_data();
    void makerSiteResources();
};

void TestStartup::addBackslash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("result");
    QTest::newRow("C:\\WINDOWS") << "C:\\WINDOWS" << QChar('\\') << "C:\\WINDOWS\\";
    // A path that already ends in the separator is left as it is; an empty path becomes the
    // separator alone.
    QTest::newRow("C:\\") << "C:\\" << QChar('\\') << "C:\\";
    QTest::newRow("empty, Windows") << "" << QChar('\\') << "\\";
    QTest::newRow("POSIX folder") << "/home/noel/.local/share/evergleam" << QChar('/')
                                  << "/home/noel/.local/share/evergleam/";
    QTest::newRow("POSIX root") << "/" << QChar('/') << "/";
    QTest::newRow("empty, POSIX") << "" << QChar('/') << "/";
}

void TestStartup::addBackslash()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(QString, result);
    QCOMPARE(AddBackslash(path, separator), result);
    // The sites file follows the folder without a doubled separator.
    QCOMPARE(AddBackslash(path, separator) + "sites.evg", result + "sites.evg");
}

void TestStartup::windowsDir()
{
    TestHome home;
    // A data folder given with a trailing separator still yields exactly one.
    qputenv("XDG_DATA_HOME", (home.path() + "/data/").toLocal8Bit());
    const QString dir = GetWindowsDir();
    // GetWindowsDir adds the program's own folder under the data folder, with one separator at the
    // end, and creates the folder.
    QCOMPARE(dir, home.path() + "/data/evergleam/");
    QVERIFY(QDir(dir).exists());

    FakeScreen screen;
    QCOMPARE(InitGlobals(screen).gSitesFilePath, home.path() + "/data/evergleam/sites.evg");
}

void TestStartup::rounding()
{
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14, and -0.5 gives 0.
    QCOMPARE(RoundToInt16(12.5), 12);
    QCOMPARE(RoundToInt16(13.5), 14);
    QCOMPARE(RoundToInt16(14.4), 14);
    QCOMPARE(RoundToInt16(-0.5), 0);
}

void TestStartup::twipsPerPixel()
{
    // Twips per pixel is 1440 divided by the dots per inch, rounded: 1440/96 is 15, and 1440/100
    // is 14.4, which gives 14.
    QCOMPARE(TwipsPerPixel(96), 15);
    QCOMPARE(TwipsPerPixel(120), 12);
    QCOMPARE(TwipsPerPixel(144), 10);
    QCOMPARE(TwipsPerPixel(100), 14);
    FakeScreen screen;
    // Only the vertical resolution changes, to 72, giving 1440/72 = 20 for Y while X stays at 15.
    screen.dpiY = 72;
    const StartupGlobals globals = InitGlobals(screen);
    QCOMPARE(globals.gTwipsPerPixelX, 15);
    QCOMPARE(globals.gTwipsPerPixelY, 20);
}

void TestStartup::reminderDue_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("due");
    // The rows mark the edges: the last day before November and the first day after December are
    // not due, and November of the year before is not due either.
    QTest::newRow("31 October 1997") << QDate(1997, 10, 31) << false;
    QTest::newRow("1 November 1997") << QDate(1997, 11, 1) << true;
    QTest::newRow("31 December 1997") << QDate(1997, 12, 31) << true;
    QTest::newRow("1 January 1998") << QDate(1998, 1, 1) << false;
    QTest::newRow("15 November 1996") << QDate(1996, 11, 15) << false;
    QTest::newRow("15 December 2026") << QDate(2026, 12, 15) << true;
}

void TestStartup::reminderDue()
{
    QFETCH(QDate, date);
    QFETCH(bool, due);
    QCOMPARE(UpgradeReminderDue(date), due);
}

void TestStartup::startsUp()
{
    TestHome home;
    qputenv("EVERGLEAM_MAKER_SITE", "http://maker.test");
    FakePlatform fake;
    fake.clock.date = QDate(2026, 12, 15);
    // The device answers the sequencer count with 1, so a sequencer is found.
    fake.mci.answers["sysinfo"] = {0, "1"};
    WindowEvents events;
    // Each browser the fake creates logs its navigations into the same list as the window's
    // events, so the order of the two can be compared.
    fake.browsers.onCreated = [&events](FakeBrowser *browser) {
        browser->onNavigate = [&events](const QString &url) { events.seen << "navigate " + url; };
    };
    qApp->installEventFilter(&events);
    Startup startup(fake.platform);
    QVERIFY(startup.Main());
    qApp->removeEventFilter(&events);
    qunsetenv("EVERGLEAM_MAKER_SITE");

    QCOMPARE(fake.messages.shown,
             QStringList{"information: You should upgrade to the 1997 version of Evergleam Browser.\n\n"
                         "Visit the Quillfern Software web site at http://maker.test for more information."});
    // The random source is seeded once, before any value is drawn from it.
    QCOMPARE(fake.random.seeds, 1);
    QCOMPARE(fake.random.drawsBeforeSeed, 0);
    QCOMPARE(fake.browsers.created.size(), 1);
    QCOMPARE(fake.browsers.created[0]->calls.filter("Navigate"),
             QStringList{"Navigate http://maker.test/products/evergleambrowser/startup-10.htm"});
    // Asked for once, as soon as the browser window exists: before the window is shown or painted.
    QCOMPARE(events.seen.value(0), "navigate http://maker.test/products/evergleambrowser/startup-10.htm");
    QCOMPARE(events.seen.value(1), QStringLiteral("show"));
    QCOMPARE(events.seen.filter("navigate").size(), 1);
    QVERIFY(startup.mainWindow()->isVisible());
    QCOMPARE(startup.globals().gSitesFilePath, GetWindowsDir() + "sites.evg");
    // The sequencer was found before the window was set up, so the switch shows the stored
    // choice (nothing stored: on); the first song waits for the music timer.
    FormMain &form = *startup.mainWindow();
    QVERIFY(form.ImgRadio->isVisible());
    QCOMPARE(form.ImgRadio->picture().cacheKey(), form.ImgSound[1]->picture().cacheKey());
    QVERIFY(form.TimerMusic->isActive());
    // The sequencer count is the only command sent to the device, so no song has been started yet.
    QCOMPARE(fake.mci.sent, QStringList{"sysinfo sequencer quantity"});
}

void TestStartup::failsWithoutBrowser()
{
    TestHome home;
    FakePlatform fake;
    fake.clock.date = QDate(2026, 12, 15);
    // No browser window can be made, so Main must fail.
    fake.browsers.available = 0;
    fake.settings.save("Quillfern Software Evergleam Browser", "Site", "MakerSiteAddress", "http://stored.test");
    WindowEvents events;
    qApp->installEventFilter(&events);
    Startup startup(fake.platform);
    QVERIFY(!startup.Main());
    qApp->removeEventFilter(&events);

    QCOMPARE(fake.messages.shown.size(), 2);
    // The stored site address appears in the message with a trailing slash added.
    QCOMPARE(fake.messages.shown[1],
             "critical: Evergleam Browser cannot startup!\n\n"
             "Please make sure that it has been properly installed, and that Microsoft Internet Explorer "
             "3.0 or later has also been properly installed.\n\n"
             "See the Quillfern Software web site at http://stored.test/ for more information.");
    // Neither shown nor painted: the failure comes before the window appears.
    QVERIFY(events.seen.isEmpty());
    QVERIFY(!startup.mainWindow()->isVisible());
    QVERIFY(fake.browsers.created.isEmpty());
}

void TestStartup::startsWithAddresses()
{
    TestHome home;
    FakePlatform fake;
    Startup startup(fake.platform);
    QVERIFY(startup.Main({QUrl("http://one.test/"), QUrl::fromLocalFile("/tmp/a b.html"), QUrl("https://three.test/")}));

    // The first address in place of the start page, the others each in a window of its own.
    const QList<FakeBrowser *> &browsers = fake.browsers.created;
    QCOMPARE(browsers.size(), 3);
    QCOMPARE(browsers[0]->calls.filter("Navigate"), QStringList{"Navigate http://one.test/"});
    QCOMPARE(browsers[1]->calls.filter("Navigate"), QStringList{"Navigate file:///tmp/a b.html"});
    QCOMPARE(browsers[2]->calls.filter("Navigate"), QStringList{"Navigate https://three.test/"});
    // The last window opened, number 3, becomes the current one and fills the browser area.
    QCOMPARE(startup.mainWindow()->browserWindows().gCurBrowser(), 3);
    QCOMPARE(startup.mainWindow()->browserWindows().Browser(3)->geometry(),
             startup.mainWindow()->browserWindows().browserArea());
}

void TestStartup::handedOverAddresses()
{
    TestHome home;
    FakePlatform fake;
    Startup startup(fake.platform);
    QVERIFY(startup.Main());
    FormMain &form = *startup.mainWindow();
    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());

    // A handed-over address opens in a new window, which becomes current, and the minimized main
    // window is restored.
    startup.OpenHandedOver({QUrl("http://two.test/")});
    QCOMPARE(fake.browsers.created.size(), 2);
    QCOMPARE(fake.browsers.created[1]->calls.filter("Navigate"), QStringList{"Navigate http://two.test/"});
    QCOMPARE(form.browserWindows().gCurBrowser(), 2);
    QTRY_VERIFY(!form.isMinimized());
    QVERIFY(form.isVisible());

    // A start without addresses only brings the window forward.
    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());
    startup.OpenHandedOver({});
    QCOMPARE(fake.browsers.created.size(), 2);
    QTRY_VERIFY(!form.isMinimized());

    // Once the window is closed, the program is ending.
    form.close();
    // After the close, a handed-over address opens no window and does not show the main window
    // again.
    startup.OpenHandedOver({QUrl("http://late.test/")});
    QCOMPARE(fake.browsers.created.size(), 2);
    QVERIFY(!form.isVisible());
}

void TestStartup::tooManyAddresses_data()
{
    QTest::addColumn<int>("atStart");
    QTest::addColumn<int>("handedOver");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QString>("status");
    // Twenty windows at most. At start, all twenty hold given addresses. On hand-over, the start
    // page already holds one, so twenty handed-over addresses make 21 windows. Of 300 addresses,
    // 20 open and 280 are reported.
    QTest::newRow("start, as many as open") << 20 << 0 << 20 << "";
    QTest::newRow("start, one more") << 21 << 0 << 20 << "1 more address was not opened";
    QTest::newRow("start, hundreds") << 300 << 0 << 20 << "280 more addresses were not opened";
    QTest::newRow("hand-over, as many as open") << 0 << 20 << 21 << "";
    QTest::newRow("hand-over, hundreds") << 0 << 300 << 21 << "280 more addresses were not opened";
}

// The first addresses open, in order, and the status bar of the window that opened last tells
// how many were left out.
void TestStartup::tooManyAddresses()
{
    QFETCH(int, atStart);
    QFETCH(int, handedOver);
    QFETCH(int, windows);
    QFETCH(QString, status);
    const auto numbered = [](const QString &kind, int count) {
        QList<QUrl> addresses;
        for (int i = 1; i <= count; ++i)
            addresses << QUrl(QStringLiteral("http://%1-%2.test/").arg(kind).arg(i));
        return addresses;
    };
    TestHome home;
    FakePlatform fake;
    Startup startup(fake.platform);
    QVERIFY(startup.Main(numbered("start", atStart)));
    startup.OpenHandedOver(numbered("handed", handedOver));

    const QList<FakeBrowser *> &browsers = fake.browsers.created;
    QCOMPARE(browsers.size(), windows);
    // In every row the last window opened holds the twentieth address of its kind.
    const QString last = atStart > 0 ? QStringLiteral("http://start-20.test/") : QStringLiteral("http://handed-20.test/");
    QCOMPARE(browsers.last()->calls.filter("Navigate"), QStringList{"Navigate " + last});
    FormMain &form = *startup.mainWindow();
    QCOMPARE(form.gCurStatusBarText(), status);
    if (status.isEmpty())
        return;

    // The page's own reports cover the word; it comes back once the page has loaded.
    PictureBox &bar = *form.PicStatusBar;
    // A copy of the status bar's picture while it shows the count, to compare with later.
    const QImage said = bar.surface().copy();
    emit browsers.last()->StatusTextChange("Done");
    emit browsers.last()->ProgressChange(50, 100);
    QVERIFY(bar.surface() != said);
    // A finished load puts back exactly the picture that showed the count.
    emit browsers.last()->ProgressChange(BrowserControl::ProgressFinished, 100);
    QCOMPARE(bar.surface(), said);
}

void TestStartup::handedOverWhileChoosing_data()
{
    QTest::addColumn<bool>("windowCloses");
    QTest::newRow("choice cancelled") << false;
    QTest::newRow("window closed meanwhile") << true;
}

void TestStartup::handedOverWhileChoosing()
{
    QFETCH(bool, windowCloses);
    TestHome home;
    FakePlatform fake;
    Startup startup(fake.platform);
    QVERIFY(startup.Main());
    FormMain &form = *startup.mainWindow();

    qsizetype windowsWhileChoosing = -1;
    // Runs from the event loop that GetCardPicture keeps while the chooser is open, so the
    // addresses are handed over in the middle of choosing.
    QTimer::singleShot(0, &form, [&] {
        startup.OpenHandedOver({QUrl("http://two.test/"), QUrl("http://three.test/")});
        // Counted while still choosing: only the start page's window exists, so the handed-over
        // addresses wait.
        windowsWhileChoosing = fake.browsers.created.size();
        if (windowCloses)
            form.close();
        else
            form.chooser().Cancel();
    });
    // A cancel and a closed window both end the choice with 0.
    QCOMPARE(form.chooser().GetCardPicture(), 0);
    QCOMPARE(windowsWhileChoosing, 1);
    // After a cancel, the waiting addresses open in two more windows; after the window closes,
    // none open.
    QCOMPARE(fake.browsers.created.size(), windowCloses ? 1 : 3);
    if (!windowCloses)
        QCOMPARE(fake.browsers.created[2]->calls.filter("Navigate"), QStringList{"Navigate http://three.test/"});
}

// A helper program that is missing or broken: the engine would end the program at its first
// page, so no browser window is made, and start-up fails with its message.
void TestStartup::engineHelper_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("usable");
    // Qt's own installed helper is the working example, and its bytes also make the copied,
    // cut-short and non-executable rows.
    QFile installed(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess");
    QVERIFY(installed.open(QIODevice::ReadOnly));
    const QByteArray program = installed.readAll();
    QTest::newRow("installed") << installed.fileName() << QByteArray() << true << true;
    QTest::newRow("missing") << "/nonexistent/QtWebEngineProcess" << QByteArray() << true << false;
    QTest::newRow("a folder") << "folder" << QByteArray() << true << false;
    QTest::newRow("empty") << "file" << QByteArray() << true << false;
    QTest::newRow("text") << "file" << QByteArray("Ho ho ho") << true << false;
    // A short shell script passes, while plain text, an empty file and half of the real program do
    // not.
    QTest::newRow("a script") << "file" << QByteArray("#!/bin/sh\nexec true\n") << true << true;
    QTest::newRow("not executable") << "file" << program << false << false;
    QTest::newRow("cut short") << "file" << program.left(program.size() / 2) << true << false;
    QTest::newRow("a copy") << "file" << program << true << true;
}

void TestStartup::engineHelper()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    QString helper = where;
    // The words folder and file stand for places inside the temporary folder; any other value is
    // used as the path itself.
    if (where == "folder") {
        helper = dir.path();
    } else if (where == "file") {
        QFile file(dir.filePath("QtWebEngineProcess"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        helper = file.fileName();
    }
    // Set only for the check and the start below, and cleared before any comparison can end the
    // test early.
    qputenv("QTWEBENGINEPROCESS_PATH", helper.toLocal8Bit());
    // The check runs before any Startup exists, so it depends on the helper alone.
    const bool found = EngineHelperUsable();
    TestHome home;
    FakeMessageBox messages;
    FixedClock clock;
    ScriptedRandom random;
    FakeScreen screen;
    MemorySettings settings;
    CountingBeep beep;
    ScriptedMci mci;
    FixedDiskSpace disk;
    ScriptedPrintSetup printing;
    RecordingNotifier notifier;
    RecordingFiles files;
    MemoryVault passwords;
    // A real WebEngine kept under the data folder, with fakes for everything else the Platform
    // holds.
    WebEngine engine(GetWindowsDir() + "engine/");
    Platform platform{engine, messages, clock, random, screen, settings, beep,
                      mci, disk, printing, notifier, files, passwords};
    // Only the check of the helper is wanted here: a usable one would start the engine.
    std::unique_ptr<Startup> startup;
    if (!usable)
        startup = std::make_unique<Startup>(platform);
    // Main runs only for an unusable helper; otherwise no Startup is made and started stays false.
    const bool started = startup && startup->Main();
    qunsetenv("QTWEBENGINEPROCESS_PATH");

    QCOMPARE(found, usable);
    if (usable)
        return;
    // Start-up fails with exactly one message, the critical one, and the main window stays hidden.
    QVERIFY(!started);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].startsWith("critical: Evergleam Browser cannot startup!"));
    QVERIFY(!startup->mainWindow()->isVisible());
}

void TestStartup::makerSiteAddress_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QString>("address");
    // With nothing stored and no environment variable, the bundled default is used.
    QTest::newRow("bundled site") << QString() << QByteArray() << DefaultMakerSiteAddress;
    QTest::newRow("stored") << "https://quillfern.example" << QByteArray() << "https://quillfern.example";
    QTest::newRow("stored with a slash") << "https://quillfern.example/" << QByteArray() << "https://quillfern.example";
    // The environment variable wins over a stored address, and trailing slashes are dropped from
    // either, so the start page path can follow after a single slash.
    QTest::newRow("environment first") << "https://quillfern.example" << QByteArray("http://127.0.0.1:8080")
                                       << "http://127.0.0.1:8080";
    QTest::newRow("environment with slashes") << QString() << QByteArray("http://127.0.0.1:8080//")
                                              << "http://127.0.0.1:8080";
}

void TestStartup::makerSiteAddress()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, environment);
    QFETCH(QString, address);
    MemorySettings settings;
    if (!stored.isEmpty())
        settings.save("Quillfern Software Evergleam Browser", "Site", "MakerSiteAddress", stored);
    if (!environment.isEmpty())
        qputenv("EVERGLEAM_MAKER_SITE", environment);
    const QString found = MakerSiteAddress(settings);
    qunsetenv("EVERGLEAM_MAKER_SITE");
    QCOMPARE(found, address);
    // StartPage appends the start page's path to the address as found.
    QCOMPARE(StartPage(found), address + "/products/evergleambrowser/startup-10.htm");
}

void TestStartup::makerSiteResources_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("resource");
    QTest::newRow("start page") << "/products/evergleambrowser/startup-10.htm"
                                << ":/makersite/products/evergleambrowser/startup-10.htm";
    QTest::newRow("root") << "/" << ":/makersite/index.htm";
    // Paths map under the :/makersite resource folder, and a step up at the root is dropped, so
    // the result stays inside that folder.
    QTest::newRow("climbing out") << "/../pictures/icon.svg" << ":/makersite/pictures/icon.svg";
    QTest::newRow("encoded climb, decoded") << "/products/../../platform/pagereporter.js"
                                            << ":/makersite/products/platform/pagereporter.js";
    // Single dots and the empty step between doubled slashes are removed.
    QTest::newRow("dots and doubled slashes") << "//products/./site.css" << ":/makersite/products/site.css";
}

void TestStartup::makerSiteResources()
{
    QFETCH(QString, path);
    QFETCH(QString, resource);
    QCOMPARE(MakerSiteResource(path), resource);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

// How downloads are named, when the user is asked and when one must stop, away from the engine:
// the names a page suggests made safe for the file system, a page's downloads beyond its first,
// and the room a download leaves on the disk.

#include "downloads/downloadnames.h"
#include "downloads/downloads.h"
#include "fakebrowser.h"
#include "fakeplatform.h"
#include "platform/download.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A download that writes what the test says it has received.
class ScriptedDownload : public Download
{
public:
    QUrl url() const override { return QUrl(QStringLiteral("http://127.0.0.1/gift")); }
    // Every scripted download suggests this one name, so a later download that lands in the same
    // folder is numbered: in listed the second becomes "gift (1).bin" because the first saved
    // "gift.bin".
    QString suggestedFileName() const override { return QStringLiteral("gift.bin"); }
    // Starts at -1, the unknown size that the room rows also pass as total; tests set it to
    // announce a size.
    qint64 totalBytes() const override { return total; }
    qint64 receivedBytes() const override { return received; }
    State state() const override { return current; }
    QString failure() const override { return QStringLiteral("network failed"); }
    // Only records where to write and moves to Running; receive appends to this path, so a
    // download that was never saved has an empty path.
    void save(const QString &to) override
    {
        path = to;
        current = State::Running;
    }
    void pause() override { paused = true; }
    void resume() override { paused = false; }
    // finished is emitted only if the download was Running, so cancelling a download that was
    // never saved, or cancelling twice, signals nothing; listed relies on this for "ends once".
    void cancel() override
    {
        const bool running = current == State::Running;
        current = State::Cancelled;
        if (running)
            emit finished();
    }
    // Lets the test end the download as Completed or Failed at a chosen moment; unlike cancel it
    // always emits finished.
    void end(State state)
    {
        current = state;
        emit finished();
    }
    // Writes as many 'x' bytes as it reports, so file sizes can be checked (3 bytes in
    // heldFileNamedOnlyOnAllow); progressed is what lets Downloads look at the disk again while
    // the download runs.
    void receive(qint64 bytes)
    {
        received += bytes;
        QFile file(path);
        if (file.open(QIODevice::Append))
            file.write(QByteArray(int(bytes), 'x'));
        emit progressed();
    }

    // Public so each test can set the announced size and read back the state, the pause flag and
    // the path Downloads chose.
    qint64 total = -1;
    qint64 received = 0;
    State current = State::Undecided;
    bool paused = false;
    QString path;
};

// Rows are written in multiples of the reserve, so each stays on the same side of the boundary
// whatever the reserve is.
constexpr qint64 GiB = Downloads::ReserveBytes;

} // namespace

class TestDownloads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void names_data();
    void names();
    void askedFromTheSecond_data();
    void askedFromTheSecond();
    void heldFileNamedOnlyOnAllow_data();
    void heldFileNamedOnlyOnAllow();
    void room_data();
    void room();
    void stopsBeforeTheDiskFills_data();
    void stopsBeforeTheDiskFills();
    void listed();

private:
    // Held by pointer so init can replace it before every test row; the old folder is dropped with
    // its object.
    std::unique_ptr<QTemporaryDir> m_home;
};

// Each test saves into a download folder of its own.
void TestDownloads::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // HOME and XDG_CONFIG_HOME point into the row's own temporary folder, so anything placed under
    // the home or config folders is written there.
    qputenv("HOME", m_home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toLocal8Bit());
}

void TestDownloads::names_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("saved");
    // 300 characters, more than any row's byte limit allows.
    const QString longStem(300, QLatin1Char('s'));
    // Two bytes each in UTF-8, and a character of two UTF-16 units that takes four.
    const QString wideStem = QString(200, QChar(0x00e9)) + QString::fromUtf8("\xf0\x9f\x8e\x84");
    QTest::newRow("free") << "gift.txt" << QStringList() << 255 << "gift.txt";
    QTest::newRow("taken") << "gift.txt" << QStringList{"gift.txt"} << 255 << "gift (1).txt";
    QTest::newRow("taken twice") << "gift.txt" << QStringList{"gift.txt", "gift (1).txt"} << 255 << "gift (2).txt";
    // The number goes before ".tar.gz", while in the next row it goes before ".png" alone.
    QTest::newRow("two extensions") << "sleigh.tar.gz" << QStringList{"sleigh.tar.gz"} << 255 << "sleigh (1).tar.gz";
    QTest::newRow("dots in the name") << "snow.globe.from.the.north.pole.png" << QStringList{"snow.globe.from.the.north.pole.png"}
                                      << 255 << "snow.globe.from.the.north.pole (1).png";
    QTest::newRow("no extension") << "README" << QStringList{"README"} << 255 << "README (1)";
    // Folder parts and the leading dot are removed, so the name can neither leave the folder nor
    // be hidden.
    QTest::newRow("folders dropped") << "../../.bashrc" << QStringList() << 255 << "bashrc";
    QTest::newRow("hidden made visible") << ".profile" << QStringList() << 255 << "profile";
    QTest::newRow("control characters") << QString("bell\aring.txt") << QStringList() << 255 << "bell_ring.txt";
    // Nothing survives the stripping, so the fallback name "download" is used.
    QTest::newRow("nothing left") << "..." << QStringList() << 255 << "download";
    // Unicode spaces before a leading dot are stripped too, so they cannot bring a hidden name
    // back.
    QTest::newRow("no-break space before the dot") << QString(QChar(0x00a0)) + ".bashrc" << QStringList() << 255
                                                   << "bashrc";
    QTest::newRow("ideographic space before the dot") << QString(QChar(0x3000)) + ".bashrc" << QStringList() << 255
                                                      << "bashrc";
    QTest::newRow("line separator before the dot") << QString(QChar(0x2028)) + ".bashrc" << QStringList() << 255
                                                   << "bashrc";
    QTest::newRow("spaces and dots in turn")
        << QString(QChar(0x2029)) + ". " + QChar(0x205f) + "." + QChar(0x1680) + "bashrc" + QChar(0x00a0)
        << QStringList() << 255 << "bashrc";
    QTest::newRow("only spaces") << QString(QChar(0x3000)) + QChar(0x00a0) << QStringList() << 255 << "download";
    // 251 + 4 for ".pdf" = 255 bytes: the stem is cut, the extension kept.
    QTest::newRow("too long") << longStem + ".pdf" << QStringList() << 255 << QString(251, QLatin1Char('s')) + ".pdf";
    // With the 251-character name taken, " (1)" needs 4 more bytes, so the stem shrinks to 247:
    // 247 + 4 + 4 = 255.
    QTest::newRow("too long, taken") << longStem + ".pdf" << QStringList{QString(251, QLatin1Char('s')) + ".pdf"} << 255
                                     << QString(247, QLatin1Char('s')) + " (1).pdf";
    // 255 − 4 for ".txt" leaves 251 bytes; at 2 bytes each only 125 "é" fit (250 bytes), since
    // half a character cannot be kept.
    QTest::newRow("too long in bytes") << wideStem + ".txt" << QStringList() << 255
                                       << QString(125, QChar(0x00e9)) + ".txt";
    // 407 − 4 leaves 403 bytes: the 200 "é" take 400, and the 4-byte character would need 404, so
    // it is dropped whole, not split between its two UTF-16 halves.
    QTest::newRow("cut between the halves of a character")
        << wideStem + ".txt" << QStringList() << 407 << QString(200, QChar(0x00e9)) + ".txt";
    // The stem "a" cannot absorb the cut, so the extension itself is shortened: 2 + 253 = 255
    // bytes.
    QTest::newRow("an extension longer than a name may be") << "a." + longStem << QStringList() << 255
                                                            << "a." + QString(253, QLatin1Char('s'));
}

// Whatever a page suggests names a visible file within the file system's limit, beside the
// files that are there, with its type kept.
void TestDownloads::names()
{
    QFETCH(QString, suggested);
    QFETCH(QStringList, present);
    QFETCH(int, maxBytes);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    for (const QString &name : present) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // SafeFileName cleans and shortens the suggestion; UniqueFileName then numbers it against the
    // files created above, within the same byte limit.
    const QString name = UniqueFileName(folder.path(), SafeFileName(suggested, maxBytes), maxBytes);
    QCOMPARE(name, saved);
    QVERIFY(QFile::encodeName(name).size() <= maxBytes);
    // The saved name must survive conversion to file-system bytes and back unchanged, i.e. be
    // UTF-8 all through.
    QCOMPARE(QString::fromUtf8(QFile::encodeName(name)), name);
    QFile file(folder.filePath(name));
    // Rows whose limit is above the real folder's own limit, such as 407, only check the name and
    // skip creating the file.
    QVERIFY2(maxBytes > MaxNameBytes(folder.path()) || file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
}

void TestDownloads::askedFromTheSecond_data()
{
    // Each download is a site's, "!" when the user asked for it, "?" when the user's last click
    // or key in the page is long past.
    QTest::addColumn<QStringList>("downloads");
    // The user's answer to the first question, given as the download after it comes in.
    QTest::addColumn<QString>("answer");
    // How each download ends up: Running, Held for an answer, or Cancelled.
    QTest::addColumn<QString>("states");
    QTest::addColumn<QStringList>("asked");
    // Which downloads used up the user's last click or key: only a site's first that no answer
    // decides ("U"); the others leave it for the next.
    QTest::addColumn<QString>("clicksUsed");
    // Downloads the user asked for are never questioned and use no click: "..." and all Running.
    QTest::newRow("asked for by the user") << QStringList{"a!", "a!", "a!"} << "" << "RRR" << QStringList() << "...";
    QTest::newRow("the page's own, allowed") << QStringList{"a", "a", "a", "a"} << "yes" << "RRRR"
                                             << QStringList{"AskAboutDownloads a"} << "U...";
    // The first is saved before any question; "no" then cancels the rest, and only one question is
    // asked for the site.
    QTest::newRow("the page's own, blocked") << QStringList{"a", "a", "a", "a"} << "no" << "RCCC"
                                             << QStringList{"AskAboutDownloads a"} << "U...";
    // While the question is open the second download waits paused and the third is cancelled
    // outright.
    QTest::newRow("one held while the question is open") << QStringList{"a", "a", "a"} << "" << "RHC"
                                                   << QStringList{"AskAboutDownloads a"} << "U..";
    // Sites a and b each get a free first download, each using a click ("UU"); a's second is held,
    // and b's second was asked for by the user, so it runs.
    QTest::newRow("each site its own first") << QStringList{"a", "b", "a", "b!"} << "" << "RRHR"
                                             << QStringList{"AskAboutDownloads a"} << "UU..";
    QTest::newRow("the user's among the page's") << QStringList{"a", "a!", "a"} << "" << "RRH"
                                                 << QStringList{"AskAboutDownloads a"} << "U..";
    // With no recent click or key even the first is held, and every request asks for the user's
    // activation ("UUU").
    QTest::newRow("the first held without the user's input") << QStringList{"a?", "a?", "a?"} << "" << "HCC"
                                                              << QStringList{"AskAboutDownloads a"} << "UUU";
    QTest::newRow("the first held, allowed") << QStringList{"a?", "a?"} << "yes" << "RR"
                                             << QStringList{"AskAboutDownloads a"} << "U.";
}

// A page's first download without the user is saved; for the next the user is asked over the
// page, the download held meanwhile, and the answer holds for the site.
void TestDownloads::askedFromTheSecond()
{
    QFETCH(QStringList, downloads);
    QFETCH(QString, answer);
    QFETCH(QString, states);
    QFETCH(QStringList, asked);
    QFETCH(QString, clicksUsed);
    FixedDiskSpace disk;
    Downloads saver(disk, nullptr);
    FakeBrowser window;
    std::vector<std::unique_ptr<ScriptedDownload>> made;
    QString used;
    for (const QString &download : downloads) {
        made.push_back(std::make_unique<ScriptedDownload>());
        // A "?" row stands for input long past, so the fake window reports no user activation for
        // that request.
        window.userActivation = !download.endsWith('?');
        // Comparing the fake window's counter before and after the request tells whether this
        // request used up the click.
        const int before = window.activationsAsked;
        saver.Requested(made.back().get(), download.left(1), download.endsWith('!'), window);
        used += window.activationsAsked > before ? 'U' : '.';
        // The answer is given once, to the first question, right after the download that raised
        // it; clearing it keeps later downloads unanswered.
        if (!answer.isEmpty() && !window.questions.isEmpty()) {
            window.questions.takeFirst()(answer == "yes");
            answer.clear();
        }
    }
    QString ends;
    for (const auto &download : made) {
        const bool running = download->state() == Download::State::Running;
        // A running download that Downloads paused counts as held, "H".
        ends += running ? (download->paused ? 'H' : 'R') : 'C';
        // Anything not running must have left no file behind, if it was given a path at all.
        if (!running)
            QVERIFY(download->path.isEmpty() || !QFile::exists(download->path));
        // A held one is written where the user sees no file of that name.
        const QString name = QFileInfo(download->path).fileName();
        if (running && download->paused)
            QVERIFY2(name.startsWith('.') && name.endsWith(".part"), qPrintable(name));
    }
    QCOMPARE(ends, states);
    QCOMPARE(window.calls, asked);
    QCOMPARE(used, clicksUsed);
}

void TestDownloads::heldFileNamedOnlyOnAllow_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("endsFirst");
    QTest::newRow("allowed while it comes") << true << false;
    QTest::newRow("allowed once it came whole") << true << true;
    QTest::newRow("blocked while it comes") << false << false;
    QTest::newRow("blocked once it came whole") << false << true;
}

// A held download's file is hidden until the user allows it, then takes the download's own name
// (never over a file of that name); Block leaves nothing. Nothing saved keeps an execute bit.
void TestDownloads::heldFileNamedOnlyOnAllow()
{
    QFETCH(bool, allowed);
    QFETCH(bool, endsFirst);
    FixedDiskSpace disk;
    Downloads saver(disk, nullptr);
    FakeBrowser window;
    const QDir folder(DownloadFolder());
    QVERIFY(folder.mkpath("."));
    // A file already named "gift.bin" makes the allowed download take "gift (1).bin" rather than
    // overwrite it.
    QFile there(folder.filePath("gift.bin"));
    QVERIFY(there.open(QIODevice::WriteOnly));
    there.close();
    ScriptedDownload download;
    saver.Requested(&download, "a", false, window);
    QCOMPARE(window.questions.size(), 1);
    download.receive(3);
    // The execute bit is set on the partial file so the check at the end shows the saved file
    // loses it.
    QFile::setPermissions(download.path, QFile::permissions(download.path) | QFileDevice::ExeOwner);
    QCOMPARE(folder.entryList(QDir::Files), QStringList{"gift.bin"});
    // While held, the data lives in the hidden ".gift.bin.part", visible only with QDir::Hidden.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), (QStringList{".gift.bin.part", "gift.bin"}));
    // Ending before or after the answer covers both orders in which the user's choice and the last
    // byte can arrive.
    if (endsFirst)
        download.end(Download::State::Completed);
    window.questions.takeFirst()(allowed);
    if (!endsFirst && allowed)
        download.end(Download::State::Completed);
    if (allowed) {
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), (QStringList{"gift (1).bin", "gift.bin"}));
        QCOMPARE(saver.entry(0).state, DownloadEntry::State::Saved);
        QCOMPARE(saver.entry(0).filePath(), folder.filePath("gift (1).bin"));
        QCOMPARE(QFileInfo(folder.filePath("gift (1).bin")).size(), 3);
        QVERIFY(!QFileInfo(folder.filePath("gift (1).bin")).isExecutable());
    } else {
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"gift.bin"});
        QCOMPARE(saver.entry(0).state, DownloadEntry::State::Blocked);
    }
    QVERIFY(QDir(folder).removeRecursively());
}

void TestDownloads::room_data()
{
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("size unknown, plenty free") << 5 * GiB << qint64(-1) << qint64(0) << true;
    // Exactly the reserve left free is still enough to go on; one byte less, in the next row, is
    // not.
    QTest::newRow("size unknown, the reserve left") << GiB << qint64(-1) << 3 * GiB << true;
    QTest::newRow("size unknown, below the reserve") << GiB - 1 << qint64(-1) << 3 * GiB << false;
    QTest::newRow("the rest fits") << 3 * GiB << 2 * GiB << qint64(0) << true;
    // 3 reserves free minus 2 reserves + 1 still to come leaves one byte under the reserve, so the
    // download stops.
    QTest::newRow("the rest would eat the reserve") << 3 * GiB << 2 * GiB + 1 << qint64(0) << false;
    // Only 10 bytes remain to come, so a disk with the reserve + 10 free is enough.
    QTest::newRow("most of it written") << GiB + 10 << 2 * GiB << 2 * GiB - 10 << true;
    // More received than announced, with the reserve still free, goes on.
    QTest::newRow("more than announced") << GiB + 10 << 2 * GiB << 3 * GiB << true;
    // A free size of -1 is taken as not known, and the download is let go on.
    QTest::newRow("the disk cannot tell") << qint64(-1) << 2 * GiB << qint64(0) << true;
}

void TestDownloads::room()
{
    QFETCH(qint64, freeBytes);
    QFETCH(qint64, total);
    QFETCH(qint64, received);
    QFETCH(bool, goesOn);
    QCOMPARE(RoomToGoOn(freeBytes, total, received, Downloads::ReserveBytes), goesOn);
}

void TestDownloads::stopsBeforeTheDiskFills_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("refusedAtOnce");
    QTest::newRow("endless") << qint64(-1) << false;
    QTest::newRow("announced too large") << 3 * GiB << true;
}

// A download that would leave less than the reserve free stops, says so, and leaves no file.
void TestDownloads::stopsBeforeTheDiskFills()
{
    QFETCH(qint64, total);
    QFETCH(bool, refusedAtOnce);
    FixedDiskSpace disk;
    // Two reserves and 100 bytes free: an announced 3 reserves cannot fit, while an endless one is
    // stopped only as the disk fills.
    disk.free = 2 * GiB + 100;
    Downloads downloads(disk, nullptr);
    QSignalSpy status(&downloads, &Downloads::statusText);
    ScriptedDownload download;
    download.total = total;
    FakeBrowser window;
    downloads.Requested(&download, "127.0.0.1", true, window);
    if (refusedAtOnce) {
        QCOMPARE(download.state(), Download::State::Cancelled);
        QVERIFY(download.path.isEmpty());
    } else {
        QCOMPARE(download.state(), Download::State::Running);
        // Each step takes half a reserve: free becomes 1.5 reserves + 100, then 1 reserve + 100,
        // then 0.5 reserve + 100, under the reserve, so the third progress cancels it and three
        // steps are enough.
        for (int i = 0; i < 3 && download.state() == Download::State::Running; ++i) {
            disk.free -= GiB / 2;
            download.receive(50);
        }
        QCOMPARE(download.state(), Download::State::Cancelled);
        QVERIFY(!QFile::exists(download.path));
    }
    // The last status names the download folder, so the user knows which disk is short.
    QVERIFY(status.last().first().toString().contains("less than 1 GiB would be left free in " + DownloadFolder()));
    QCOMPARE(QDir(DownloadFolder()).entryList(QDir::Files), QStringList());
}

// Every download of the session is listed, refused ones too, and each entry follows its
// download to its end; a cancelled one, held or running, leaves no file and ends once.
void TestDownloads::listed()
{
    FixedDiskSpace disk;
    Downloads downloads(disk, nullptr);
    QSignalSpy status(&downloads, &Downloads::statusText);
    QSignalSpy added(&downloads, &Downloads::entryAdded);
    FakeBrowser window;
    std::vector<std::unique_ptr<ScriptedDownload>> made;
    // Every request comes with user activation and a 10-byte size; byUser decides whether the
    // site's rules for the page's own downloads apply.
    const auto request = [&](const QString &site, bool byUser) {
        made.push_back(std::make_unique<ScriptedDownload>());
        made.back()->total = 10;
        window.userActivation = true;
        downloads.Requested(made.back().get(), site, byUser, window);
        return made.back().get();
    };
    const auto state = [&](qsizetype row) { return downloads.entry(row).state; };
    using State = DownloadEntry::State;

    ScriptedDownload *saved = request("a", true);
    saved->receive(4);
    QCOMPARE(state(0), State::Saving);
    QCOMPARE(downloads.entry(0).receivedBytes, 4);
    QCOMPARE(downloads.entry(0).totalBytes, 10);
    saved->receive(6);
    saved->end(Download::State::Completed);
    QCOMPARE(state(0), State::Saved);
    QVERIFY(QFile::exists(downloads.entry(0).filePath()));

    // Its file is "gift (1).bin" because the first download's "gift.bin" is already in the folder.
    ScriptedDownload *running = request("b", true);
    running->receive(3);
    downloads.cancel(1);
    QCOMPARE(state(1), State::Cancelled);
    QVERIFY(!QFile::exists(running->path));
    QCOMPARE(status.last().first().toString(), "Could not save gift (1).bin: cancelled");

    // Site c's first is saved, its second waits on the question (row 3), and the third, arriving
    // while the question is open, is blocked (row 4).
    request("c", false);
    ScriptedDownload *held = request("c", false);
    request("c", false);
    QCOMPARE(state(3), State::Waiting);
    QCOMPARE(state(4), State::Blocked);
    // Cancelling the held download removes its hidden file; answering yes afterwards must neither
    // revive it nor tell anything new.
    downloads.cancel(3);
    QCOMPARE(state(3), State::Cancelled);
    QVERIFY(!QFile::exists(held->path));
    const qsizetype told = status.size();
    window.questions.takeFirst()(true);
    QCOMPARE(state(3), State::Cancelled);
    QCOMPARE(status.size(), told);

    ScriptedDownload *failing = request("d", true);
    failing->end(Download::State::Failed);
    QCOMPARE(state(5), State::Failed);
    QCOMPARE(downloads.entry(5).reason, "network failed");

    // With no free space at all the download is stopped at once, yet it still gets an entry: seven
    // requests, seven entries.
    disk.free = 0;
    request("e", true);
    QCOMPARE(state(6), State::Stopped);
    QVERIFY(downloads.entry(6).reason.startsWith("less than 1 GiB"));
    QCOMPARE(added.size(), 7);
    QCOMPARE(downloads.count(), 7);
}

// Runs without a GUI application object, since these tests drive Downloads through fakes and need
// no widget.
QTEST_GUILESS_MAIN(TestDownloads)

#include "tst_downloads.moc"

// The user's files as the program writes them: never through a link, whatever the link points
// to, and never replaced by a write that failed. Each of the files the program writes (the
// cards, the window state, the settings, the history) meets each state its place can be in, and
// a disk that fills up under it.

#include "cards/sitesfile.h"
#include "history/historythread.h"
#include "history/visitstore.h"
#include "history/windowsession.h"
#include "platform/settingsstore.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

const QByteArray TargetBytes = QByteArrayLiteral("root:x:0:0:root:/root:/bin/bash\n");
const QString App = QStringLiteral("evergleam-test");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The links set aside in a folder.
QStringList setAside(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.link-set-aside-*")}, QDir::System | QDir::AllEntries);
}

WindowState oneWindow(const QString &address)
{
    WindowState state;
    state.current = 1;
    state.windows << SavedWindow{1, address, 0, {}};
    return state;
}

// Writes one of the user's files into a folder as the program does: the words it has for the
// status bar come back, and the file is at path.
struct UserFile
{
    QString name;
    std::function<QStringList(const QString &folder)> write;
    // The file written holds what write wrote.
    std::function<bool(const QString &path)> holdsWhatWasWritten;
};

QStringList collect(QSignalSpy &spy)
{
    QStringList words;
    for (const QList<QVariant> &signal : spy)
        words << signal.value(0).toString();
    return words;
}

UserFile sitesFile()
{
    return {QStringLiteral("sites.evg"),
            [](const QString &folder) {
                const UserFileWrite written =
                    WriteSitesFile(folder + QStringLiteral("/sites.evg"), {SiteCard{3, "https://a.test/", "A", 1, 2}});
                QStringList words;
                if (written.link.found())
                    words << LinkSetAsideText(written.link);
                if (!written)
                    words << written.reason;
                return words;
            },
            [](const QString &path) { return ReadSitesFile(path).cards.size() == 1; }};
}

UserFile windowsFile()
{
    return {QStringLiteral("windows.json"),
            [](const QString &folder) {
                HistoryThread history(QStringLiteral(":memory:"));
                QSignalSpy words(&history, &HistoryThread::problem);
                history.start();
                history.writeWindowState(folder + QStringLiteral("/windows.json"), oneWindow("https://a.test/"));
                history.finish();
                QCoreApplication::processEvents();
                return collect(words);
            },
            [](const QString &path) { return ReadWindowState(path) == oneWindow("https://a.test/"); }};
}

UserFile settingsFile()
{
    return {App + QStringLiteral(".ini"),
            [](const QString &folder) {
                QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
                QtSettingsStore settings;
                QSignalSpy words(&settings, &SettingsStore::problem);
                settings.save(App, QStringLiteral("Music"), QStringLiteral("Playing"), QStringLiteral("-1"));
                return collect(words);
            },
            [](const QString &path) {
                return QSettings(path, QSettings::IniFormat).value(QStringLiteral("Music/Playing"))
                    == QStringLiteral("-1");
            }};
}

UserFile historyFile()
{
    return {QStringLiteral("history.sqlite"),
            [](const QString &folder) {
                HistoryThread history(folder + QStringLiteral("/history.sqlite"));
                QSignalSpy words(&history, &HistoryThread::problem);
                history.start();
                history.recordVisit(QStringLiteral("https://a.test/"), QStringLiteral("A"), false);
                history.finish();
                QCoreApplication::processEvents();
                return collect(words);
            },
            [](const QString &path) {
                VisitStore store(QStringLiteral("check"), path);
                return store.open() == VisitStore::Opened::Existing && store.pageCount() == 1;
            }};
}

// A disk with no room left: a small file system of the test's own, filled up, where the test
// may mount one (as root); elsewhere a limit on the size of files this process writes, which
// fails writes the same way.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder) : m_folder(folder)
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDisk()
    {
        release();
        if (m_mounted)
            ::umount(QFile::encodeName(m_folder).constData());
    }
    bool isFileSystem() const { return m_mounted; }
    // From now on nothing more fits.
    void fill()
    {
        if (m_mounted) {
            QFile filler(m_folder + QStringLiteral("/filler"));
            filler.open(QIODevice::WriteOnly);
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            return;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit tiny = m_limit;
        tiny.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        m_limited = true;
    }
    void release()
    {
        if (m_limited)
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
        m_limited = false;
        QFile::remove(m_folder + QStringLiteral("/filler"));
    }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_limit{};
};

} // namespace

Q_DECLARE_METATYPE(UserFile)

class TestUserFiles : public QObject
{
    Q_OBJECT
private slots:
    void linksAreSetAside_data();
    void linksAreSetAside();
    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();
    void reasons_data();
    void reasons();
};

void TestUserFiles::linksAreSetAside_data()
{
    QTest::addColumn<UserFile>("file");
    QTest::addColumn<QString>("state");
    for (const UserFile &file : {sitesFile(), windowsFile(), settingsFile(), historyFile()}) {
        for (const char *state : {"regular", "link to a file", "dangling link", "link to a folder", "folder"})
            QTest::addRow("%s, %s", qPrintable(file.name), state) << file << QString::fromLatin1(state);
    }
}

// A link in a file's place, whatever it points to, is renamed out of the way with its target
// untouched, a file of the program's own is written in its place, and the status bar hears of
// it. A folder in the file's place is left as it is.
void TestUserFiles::linksAreSetAside()
{
    QFETCH(UserFile, file);
    QFETCH(QString, state);
    QTemporaryDir dir;
    const QString path = dir.filePath(file.name);
    const QString target = dir.filePath(QStringLiteral("target"));
    if (state == QLatin1String("regular")) {
        QVERIFY(writeFile(path, QByteArray()));
    } else if (state == QLatin1String("link to a file")) {
        QVERIFY(writeFile(target, TargetBytes));
        QVERIFY(QFile::link(target, path));
    } else if (state == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(target, path));
    } else if (state == QLatin1String("link to a folder")) {
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::link(target, path));
    } else {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeFile(path + QStringLiteral("/inside"), TargetBytes));
    }

    const QStringList words = file.write(dir.path());

    const bool link = state.startsWith(QLatin1String("link")) || state == QLatin1String("dangling link");
    if (state == QLatin1String("folder")) {
        // The folder is left as it was; the history takes it for a damaged database and keeps it
        // under another name.
        const QStringList folders =
            QDir(dir.path()).entryList({file.name + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        QCOMPARE(readAll(dir.filePath(folders.first() + QStringLiteral("/inside"))), TargetBytes);
        QVERIFY(setAside(dir.path()).isEmpty());
        return;
    }
    QVERIFY2(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink(), qPrintable(words.join(u'\n')));
    QVERIFY(file.holdsWhatWasWritten(path));
    if (!link) {
        QVERIFY(setAside(dir.path()).isEmpty());
        QVERIFY(words.isEmpty());
        return;
    }
    const QStringList kept = setAside(dir.path());
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept.first().startsWith(file.name + QStringLiteral(".link-set-aside-")));
    QCOMPARE(QFileInfo(dir.filePath(kept.first())).symLinkTarget(), target);
    QCOMPARE(words.filter(QStringLiteral("was a link")).size(), 1);
    QVERIFY(words.first().contains(kept.first()));
    // What the link pointed to is as it was.
    if (state == QLatin1String("link to a file"))
        QCOMPARE(readAll(target), TargetBytes);
    else if (state == QLatin1String("dangling link"))
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestUserFiles::failedWriteKeepsThePreviousFile_data()
{
    QTest::addColumn<UserFile>("file");
    QTest::addColumn<QString>("said");
    QTest::newRow("windows.json") << windowsFile() << QStringLiteral("Could not save the open windows: ");
    QTest::newRow("sites.evg") << sitesFile() << QString();
    QTest::newRow("settings") << settingsFile() << QStringLiteral("Could not save the settings: ");
}

// A disk that fills up keeps the file as it was before the write, and the status bar says why;
// once there is room again the next write goes through.
void TestUserFiles::failedWriteKeepsThePreviousFile()
{
    QFETCH(UserFile, file);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    FullDisk disk(folder);
    const QString path = folder + QLatin1Char('/') + file.name;
    const QByteArray previous = QByteArrayLiteral("[Music]\nPlaying=0\n");
    QVERIFY(writeFile(path, previous));

    disk.fill();
    const QStringList words = file.write(folder);
    disk.release();

    QCOMPARE(readAll(path), previous);
    QCOMPARE(words.size(), 1);
    QVERIFY2(words.first().startsWith(said), qPrintable(words.first()));
    if (disk.isFileSystem())
        QCOMPARE(words.first(), said + FileErrorText(ENOSPC));
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{file.name});

    QVERIFY(file.write(folder).isEmpty());
    QVERIFY(file.holdsWhatWasWritten(path));
}

void TestUserFiles::reasons_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("full") << ENOSPC << "the disk is full";
    QTest::newRow("quota") << EDQUOT << "the disk is full";
    QTest::newRow("read-only disk") << EROFS << "the disk is read-only";
    QTest::newRow("another user's folder") << EACCES << "the folder may not be written";
    QTest::newRow("folder in the way") << EISDIR << "a folder is in the file's place";
}

void TestUserFiles::reasons()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(FileErrorText(error), text);
}

QTEST_GUILESS_MAIN(TestUserFiles)

#include "tst_userfiles.moc"

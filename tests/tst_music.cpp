/*
 * Tests the music box, which picks songs from a folder and plays them through a scripted MCI
 * sequencer. The cases cover reading the stored on/off setting at start-up, switching music from
 * the radio image, handling play errors, moving on when the device reports the song stopped,
 * random choice without an immediate repeat, skipping file names that cannot go into an open
 * command, and the main window's wiring. MusicFixture builds the box lazily, so each test can
 * script replies, settings and random draws first. started() then probes the sequencer and
 * restores the saved state in that order. The tests call the tick and click handlers directly and
 * read back the commands the scripted device received.
 */
#include "fakeplatform.h"
#include "musiccontrols.h"
#include "music/musicbox.h"
#include "platform/appnames.h"
#include "platform/mcicommand.h"
#include "shellfixture.h"
#include "widgets/lightcontrol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace {

// This is the tail of each open command the box sends; lastOpened cuts the song name out between
// the folder path and this suffix.
const QString OpenSuffix = QStringLiteral("\" type sequencer alias tunebox");

// A music box on a scripted sequencer, with its own music folder holding the given songs.
struct MusicFixture
{
    // Each song is created as an empty file. The sequencer count answers 1, and random draws start
    // at 0.0, which picks the first song in sort order.
    explicit MusicFixture(const QStringList &songs = {})
    {
        for (const QString &song : songs) {
            QFile file(folder.filePath(song));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        mci.answers["sysinfo"] = {0, "1"};
        random.values = {0.0};
    }

    MusicBox &box()
    {
        // Created on first use, so replies, settings and draws scripted after construction are in
        // place before makeBox sees them.
        if (!m_box)
            m_box = controls.makeBox({mci, settings, random}, folder.path());
        return *m_box;
    }
    // Probed and restored, as start-up leaves it.
    MusicBox &started()
    {
        box().ProbeSequencer();
        box().RestoreMusicState();
        return box();
    }
    // Reads the Playing setting, giving (none) when nothing is stored.
    QString stored() const { return settings.get(SettingsAppName, "Music", "Playing", "(none)"); }
    // The song that the last open command named.
    QString lastOpened() const
    {
        const QStringList opens = mci.sentStarting("open");
        if (opens.isEmpty())
            return {};
        QString song = opens.last();
        // Drops the open quote, the folder path and the slash after it, then the suffix, leaving
        // the bare file name.
        song.remove(0, QStringLiteral("open \"").size() + folder.path().size() + 1);
        song.chop(OpenSuffix.size());
        return song;
    }

    QTemporaryDir folder;
    ScriptedMci mci;
    MemorySettings settings;
    ScriptedRandom random;
    MusicControls controls;
    QStringList &statusBar = controls.statusBar;
    QTimer &timer = controls.timer;

private:
    // Declared last, so the box is destroyed before the fixture members that were handed to
    // makeBox.
    std::unique_ptr<MusicBox> m_box;
};

} // namespace

class TestMusic : public QObject
{
    Q_OBJECT
private slots:
    void restoreMusicState_data();
    void restoreMusicState();
    void songStarts();
    void playFailure_data();
    void playFailure();
    void busyModesKeepTheSong_data();
    void busyModesKeepTheSong();
    void oneSongRepeats();
    void twoSongsNeverRepeat_data();
    void twoSongsNeverRepeat();
    void songsThatCannotBeNamedAreNeverChosen_data();
    void songsThatCannotBeNamedAreNeverChosen();
    void switchingOffAndOn();
    void tickWithoutSequencerStopsTheTimer();
    void mainWindowWiring();
};

void TestMusic::restoreMusicState_data()
{
    QTest::addColumn<QByteArray>("sysinfo");
    QTest::addColumn<QString>("stored"); // "(none)" when nothing is stored
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("on");

    // A missing value counts as on. A stored value counts as on when it reads as a number that
    // does not round to 0, so abc and 0.4 are off while 7 and 70000 are on.
    QTest::newRow("no value stored") << QByteArray("1") << "(none)" << true << true;
    QTest::newRow("stored on") << QByteArray("1") << "-1" << true << true;
    QTest::newRow("stored off") << QByteArray("1") << "0" << true << false;
    QTest::newRow("not a number") << QByteArray("1") << "abc" << true << false;
    QTest::newRow("another number") << QByteArray("1") << "7" << true << true;
    QTest::newRow("a fraction that rounds to 0") << QByteArray("1") << "0.4" << true << false;
    QTest::newRow("beyond 16 bits") << QByteArray("1") << "70000" << true << true;
    // Without a sequencer the radio stays hidden and music stays off, whatever is stored.
    QTest::newRow("no sequencer") << QByteArray("0") << "-1" << false << false;
    // A failing count query answers with its error number, which counts as a sequencer.
    QTest::newRow("count query fails") << QByteArray() << "-1" << true << true;
}

void TestMusic::restoreMusicState()
{
    QFETCH(QByteArray, sysinfo);
    QFETCH(QString, stored);
    QFETCH(bool, visible);
    QFETCH(bool, on);
    MusicFixture music({"Winter.mid"});
    // A null sysinfo column scripts the count query to fail with InvalidDeviceName.
    music.mci.answers["sysinfo"] = sysinfo.isNull() ? ScriptedMci::Answer{MciError::InvalidDeviceName, {}}
                                                    : ScriptedMci::Answer{0, sysinfo};
    if (stored != "(none)")
        music.settings.save(SettingsAppName, "Music", "Playing", stored);

    MusicBox &box = music.started();
    QCOMPARE(box.gHaveSequencer(), visible);
    QCOMPARE(music.controls.radio.isVisible(), visible);
    QCOMPARE(box.gMusicOn(), on);
    QCOMPARE(music.timer.isActive(), on);
    QCOMPARE(music.controls.switchShowsOn(), on);
    // The hint starts the same whether music came back on or off.
    QCOMPARE(box.gMusicHint(), "Click to play music");
    // Nothing plays before the first tick.
    QCOMPARE(music.mci.sent, QStringList{"sysinfo sequencer quantity"});
}

void TestMusic::songStarts()
{
    MusicFixture music({"Winter.mid"});
    // Stored off, so music starts only when the radio is clicked.
    music.settings.save(SettingsAppName, "Music", "Playing", "0");
    MusicBox &box = music.started();

    // Clicking plays at once instead of waiting for a tick; mid(1) skips the sysinfo query from
    // start-up.
    box.RadioClick();
    QCOMPARE(music.mci.sent.mid(1), (QStringList{"open \"" + music.folder.path() + "/Winter.mid" + OpenSuffix,
                                                 "play tunebox from 0"}));
    // The status bar and the hint show the file name without its extension.
    QCOMPARE(music.statusBar, QStringList{"Playing Winter"});
    QCOMPARE(box.gMusicHint(), "Playing Winter -- click to stop");
    QCOMPARE(box.gLastSong(), "Winter.mid");
    QVERIFY(box.gMusicOn() && box.gSongStarted() && music.controls.switchShowsOn() && music.timer.isActive());
    // Switching on stores -1 and switching off stores 0.
    QCOMPARE(music.stored(), "-1");

    box.RadioMouseMove();
    QCOMPARE(music.statusBar.last(), "Playing Winter -- click to stop");

    box.RadioClick();
    QCOMPARE(music.mci.sent.last(), "close tunebox");
    QCOMPARE(music.statusBar.last(), "Music stopped");
    QCOMPARE(box.gMusicHint(), "Click to play music");
    QVERIFY(!box.gMusicOn() && !music.controls.switchShowsOn() && !music.timer.isActive());
    // gSongStarted stays set after stopping; switchingOffAndOn relies on this when the next start
    // first asks the closed device for its mode.
    QVERIFY(box.gSongStarted());
    QCOMPARE(music.stored(), "0");
}

void TestMusic::playFailure_data()
{
    QTest::addColumn<QStringList>("songs");
    QTest::addColumn<quint32>("error");
    QTest::addColumn<QByteArray>("errorText");
    QTest::addColumn<QString>("hint");

    const QStringList one{"Winter.mid"};
    // Only names ending in .mid count as songs, so a .midi file does not.
    QTest::newRow("no songs") << QStringList() << 0u << QByteArray() << "Sorry, but you don't have any music files installed!";
    QTest::newRow("only files of other kinds") << QStringList{"notes.txt", "Winter.midi"} << 0u << QByteArray()
                                               << "Sorry, but you don't have any music files installed!";
    // Error 337 gets a message of its own in place of the device's text; other errors show the
    // device's text, or BadCall when there is none.
    QTest::newRow("output held by another program") << one << 337u << QByteArray("busy")
                                                    << "Sorry, but I cannot play music while another program is playing MIDI";
    QTest::newRow("no sound output") << one << 343u << QByteArray("No sound output was found to play music on.")
                                     << "No sound output was found to play music on.";
    QTest::newRow("an error without text") << one << 999u << QByteArray() << "BadCall";
}

void TestMusic::playFailure()
{
    QFETCH(QStringList, songs);
    QFETCH(quint32, error);
    QFETCH(QByteArray, errorText);
    QFETCH(QString, hint);
    MusicFixture music(songs);
    // Every play answers with the row's error; the no-song rows use 0, and play is never reached
    // there.
    music.mci.answers["play"] = {error, {}};
    if (!errorText.isEmpty())
        music.mci.errorTexts[error] = errorText;
    MusicBox &box = music.started();
    QVERIFY(box.gMusicOn());

    // Nothing is stored, so music came back on and the first tick tries to play.
    box.TimerMusicTick();
    QCOMPARE(box.gMusicHint(), hint);
    QVERIFY(!box.gMusicOn() && !box.gSongStarted() && !music.controls.switchShowsOn() && !music.timer.isActive());
    QCOMPARE(music.statusBar, QStringList{"Music stopped"});
    QCOMPARE(music.stored(), "0");
    QCOMPARE(box.gLastSong(), QString());
    // The device is closed whatever failed; nothing is opened without a song.
    QCOMPARE(music.mci.sent.last(), "close tunebox");
    // An open goes out only when there is a song to play.
    QCOMPARE(music.mci.sentStarting("open").size(), error ? 1 : 0);
}

void TestMusic::busyModesKeepTheSong_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("next");
    // In these modes the song is still going, so the tick only asks for the mode.
    for (const char *busy : {"not ready", "paused", "playing", "seeking"})
        QTest::newRow(busy) << QByteArray(busy) << false;
    // A stopped song is closed, and the next one is opened and played.
    QTest::newRow("stopped") << QByteArray("stopped") << true;
    // Modes are the device's lower-case words.
    QTest::newRow("Playing") << QByteArray("Playing") << true;
}

void TestMusic::busyModesKeepTheSong()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, next);
    MusicFixture music({"Winter.mid"});
    MusicBox &box = music.started();
    // The first tick starts the song, so later ticks ask the device for its mode; the commands
    // sent so far are then cleared.
    box.TimerMusicTick();
    music.mci.sent.clear();
    music.mci.answers["status"] = {0, mode};

    box.TimerMusicTick();
    if (next)
        QCOMPARE(music.mci.sent.mid(0, 2), (QStringList{"status tunebox mode", "close tunebox"}));
    else
        QCOMPARE(music.mci.sent, QStringList{"status tunebox mode"});
    QCOMPARE(music.mci.sentStarting("play").size(), next ? 1 : 0);
}

void TestMusic::oneSongRepeats()
{
    MusicFixture music({"Winter.mid"});
    // Every mode query answers stopped, so each tick after the first moves to the next song, which
    // with one song is the same song again.
    music.mci.answers["status"] = {0, "stopped"};
    MusicBox &box = music.started();
    for (int tick = 0; tick < 3; ++tick) {
        box.TimerMusicTick();
        QCOMPARE(music.lastOpened(), "Winter.mid");
    }
    QCOMPARE(music.mci.sentStarting("play").size(), 3);
}

void TestMusic::twoSongsNeverRepeat_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QStringList>("expected");
    // In the first row the second tick draws 0.0, repeating Carol, and draws again to 0.7 for
    // Noel, so four draws give three songs. In the second row the first and third ticks take one
    // draw each, which leaves MaxSongDraws for the second tick before it settles on Noel.
    QTest::addColumn<int>("drawsTaken");
    // Draws of 0.0 pick the first song, 0.5 and up the second.
    QTest::newRow("a repeat is drawn again") << QList<double>{0.0, 0.0, 0.7, 0.2}
                                             << QStringList{"Carol.mid", "Noel.mid", "Carol.mid"} << 4;
    // A draw that keeps landing on the last song ends after a bounded number of tries.
    QTest::newRow("the draws never change") << QList<double>{0.0}
                                            << QStringList{"Carol.mid", "Noel.mid", "Carol.mid"}
                                            << 1 + MusicBox::MaxSongDraws + 1;
}

void TestMusic::twoSongsNeverRepeat()
{
    QFETCH(QList<double>, draws);
    QFETCH(QStringList, expected);
    QFETCH(int, drawsTaken);
    // Noel is listed first but Carol sorts first, and the draws pick by that order.
    MusicFixture music({"Noel.mid", "Carol.mid"});
    music.random.values = draws;
    music.mci.answers["status"] = {0, "stopped"};
    MusicBox &box = music.started();
    QStringList played;
    for (int tick = 0; tick < expected.size(); ++tick) {
        box.TimerMusicTick();
        played << music.lastOpened();
    }
    QCOMPARE(played, expected);
    // draws counts every value taken from the scripted random source.
    QCOMPARE(music.random.draws, drawsTaken);
}

void TestMusic::songsThatCannotBeNamedAreNeverChosen_data()
{
    QTest::addColumn<QByteArray>("name"); // the bytes of a file name that sorts before WINTER.MID
    QTest::addColumn<QString>("played");
    // A quote would end the quoted name in the open command; a .MID ending counts as .mid.
    QTest::newRow("a double quote") << QByteArray("Say \"Noel\".mid") << "WINTER.MID";
    // Read with U+FFFD for the stray byte, the name would lead to no file.
    QTest::newRow("not UTF-8") << QByteArray("Carol \xff.mid") << "WINTER.MID";
    // A real U+FFFD encoded as UTF-8 names a file that exists, so that song can be played; it
    // sorts before WINTER.MID.
    QTest::newRow("a U+FFFD of its own") << QByteArray("Carol \xef\xbf\xbd.mid") << QString::fromUtf8("Carol \uFFFD.mid");
}

void TestMusic::songsThatCannotBeNamedAreNeverChosen()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, played);
    // The row's name sorts before WINTER.MID, so a draw of 0.0 picks it whenever it counts as a
    // song.
    MusicFixture music({"WINTER.MID"});
    // std::ofstream creates the file from the row's raw bytes, so the folder holds exactly that
    // name, bytes that are not UTF-8 included.
    std::ofstream(QFile::encodeName(music.folder.path()).toStdString() + '/' + name.toStdString());
    music.random.values = {0.0};
    MusicBox &box = music.started();
    box.TimerMusicTick();
    QCOMPARE(music.lastOpened(), played);
    // chopped(4) drops the four-letter extension, .MID included.
    QCOMPARE(music.statusBar, QStringList{"Playing " + played.chopped(4)});
}

void TestMusic::switchingOffAndOn()
{
    MusicFixture music({"Carol.mid", "Noel.mid"});
    music.random.values = {0.0};
    MusicBox &box = music.started();
    box.TimerMusicTick();
    QCOMPARE(music.lastOpened(), "Carol.mid");
    // Closing the box forgets the last song.
    box.CloseMusicBox();
    QCOMPARE(box.gLastSong(), QString());

    // The song started before, so the closed device is asked first; that fails and counts as
    // not busy. Any song may come first again, the one played last included.
    music.mci.answers["status"] = {MciError::InvalidDeviceName, {}};
    music.mci.sent.clear();
    box.RadioClick();
    QCOMPARE(music.mci.sent.mid(0, 2), (QStringList{"status tunebox mode", "close tunebox"}));
    // Carol is chosen again because no last song is held to avoid.
    QCOMPARE(music.lastOpened(), "Carol.mid");
    QVERIFY(box.gMusicOn() && music.controls.switchShowsOn());
}

void TestMusic::tickWithoutSequencerStopsTheTimer()
{
    MusicFixture music({"Winter.mid"});
    music.mci.answers["sysinfo"] = {0, "0"};
    MusicBox &box = music.started();
    // With no sequencer, start-up leaves the timer off, so it is started by hand; a tick must stop
    // it without opening anything.
    music.timer.start();
    box.TimerMusicTick();
    QVERIFY(!music.timer.isActive());
    QCOMPARE(music.mci.sentStarting("open").size(), 0);
}

void TestMusic::mainWindowWiring()
{
    ShellFixture shell; // a sequencer, music stored off
    FormMain &form = *shell.form;
    ScriptedMci &mci = shell.platform.mci;
    QVERIFY(form.ImgRadio->isVisible());
    // The radio shows the first ImgSound picture; equal cache keys mean the two share the same
    // pixmap.
    QCOMPARE(form.ImgRadio->picture().cacheKey(), form.ImgSound[0]->picture().cacheKey());

    emit form.ImgRadio->mouseMoved(Qt::NoButton, Qt::NoModifier, QPointF(1, 1));
    QCOMPARE(form.gCurStatusBarText(), "Click to play music");

    // The program's folder has no songs here: switching on goes straight back off.
    emit form.ImgRadio->clicked();
    QCOMPARE(form.gCurStatusBarText(), "Music stopped");
    QCOMPARE(form.musicBox().gMusicHint(), "Sorry, but you don't have any music files installed!");

    // A double-click on the switch is one click: music is switched on (and off again, for want
    // of songs) once.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    mci.sent.clear();
    // Only one close goes out, so the double-click switched music on once; no mode query is sent
    // because no song has started.
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, form.ImgRadio->geometry().center());
    QCOMPARE(mci.sent, QStringList{"close tunebox"});

    // Music on, as a stored "-1" leaves it: the timer drives it, and closing stops it.
    shell.platform.settings.save(SettingsAppName, "Music", "Playing", "-1");
    // Restoring again with -1 stored switches music on and starts the timer.
    form.musicBox().RestoreMusicState();
    QVERIFY(form.TimerMusic->isActive());
    mci.sent.clear();
    form.close();
    // Closing the window closes the device.
    QCOMPARE(mci.sent, QStringList{"close tunebox"});
}

// A full application is needed because the main window is shown.
QTEST_MAIN(TestMusic)
#include "tst_music.moc"

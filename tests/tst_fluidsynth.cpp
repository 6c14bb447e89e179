/*
 * Tests the FluidSynth sequencer device through text commands, and the music box that drives it.
 * Each test makes its own temporary folders. RealMusic writes a generated four-note MIDI song into
 * one of them and builds the device while two environment variables choose its audio driver and
 * output file. It then wires a music box to the device through MusicControls, whose status-bar
 * list and timer the tests read. The file driver lets a test check a rendered WAV for length and
 * loudness, and an output path that cannot be written gives the failure seen on a machine without
 * sound.
 */
#include "fakeplatform.h"
#include "musiccontrols.h"
#include "music/mcistrings.h"
#include "music/musicbox.h"
#include "platform/appnames.h"
#include "platform/fluidsynthmci.h"
#include "platform/mcicommand.h"
#include "platform/settingsstore.h"
#include "testhome.h"
#include "wavfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


namespace {

// Milliseconds that each QTRY wait may run, well beyond the length of the short song.
constexpr int SongTimeout = 15000;

// A standard MIDI file of our own: four piano notes of a quarter second at 120 beats a minute.
QByteArray shortSong()
{
    // The track body is built first because the header written after MTrk needs its length.
    QByteArray track;
    track.append("\x00\xc0\x00", 3); // piano
    for (char key : {60, 64, 67, 72}) {
        track.append('\x00').append('\x90').append(key).append('\x64');
        track.append("\x83\x60", 2).append('\x80').append(key).append('\x00'); // 480 ticks later
    }
    // Explicit lengths are passed wherever a literal holds a zero byte, since the plain char*
    // overload would stop at it.
    track.append("\x00\xff\x2f\x00", 4);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x03\xc0", 14); // one track, 960 ticks a beat
    file.append("MTrk");
    // Writes the track length as four bytes, most significant first. Each note adds 9 bytes, so
    // the track is 3 + 36 + 4 = 43 bytes, written as 00 00 00 2b.
    for (int shift = 24; shift >= 0; shift -= 8)
        file.append(char((track.size() >> shift) & 0xff));
    return file + track;
}

// A music box on the real sequencer, sounding through the given FluidSynth driver and file.
struct RealMusic
{
    RealMusic(const QByteArray &driver, const QString &audioFile)
    {
        // Both variables are set only while the device is constructed and are removed straight
        // after, so no later object in the process sees them.
        qputenv("EVERGLEAM_AUDIO_DRIVER", driver);
        qputenv("EVERGLEAM_AUDIO_FILE", audioFile.toLocal8Bit());
        mci = std::make_unique<FluidSynthMci>(DefaultSoundFont());
        qunsetenv("EVERGLEAM_AUDIO_DRIVER");
        qunsetenv("EVERGLEAM_AUDIO_FILE");
        // The song is written before makeBox so that the box finds it in the folder it is given.
        QFile song(songs.filePath("Short.mid"));
        if (song.open(QIODevice::WriteOnly))
            song.write(shortSong());
        box = controls.makeBox({*mci, settings, random}, songs.path());
        box->ProbeSequencer();
        box->RestoreMusicState();
    }
    // Asks the device itself for the alias's mode, so a test sees "playing" or "stopped", or an
    // error string once the alias is closed.
    QString mode() { return SendMciCommand(*mci, "status tunebox mode"); }

    // Declared first so it is built before the settings store; the stored ini is read back from
    // beneath its path.
    TestHome home;
    QTemporaryDir songs;
    std::unique_ptr<FluidSynthMci> mci;
    QtSettingsStore settings;
    SystemRandom random;
    MusicControls controls;
    // These references into controls are valid because controls is declared, and so built, before
    // them.
    QStringList &statusBar = controls.statusBar;
    QTimer &timer = controls.timer;
    // Declared last so it is destroyed first, while the device, settings and controls it was made
    // from still exist.
    std::unique_ptr<MusicBox> box;
};

} // namespace

class TestFluidSynth : public QObject
{
    Q_OBJECT
private slots:
    void availability();
    void outputFailure_data();
    void outputFailure();
    void commandErrors();
    void playsThroughTheFileDriver();
    void missingOutputBecomesTheHint();
};

void TestFluidSynth::availability()
{
    const QString soundFont = DefaultSoundFont();
    QVERIFY2(!soundFont.isEmpty(), "no General MIDI SoundFont installed (timgm6mb-soundfont)");
    FluidSynthMci present(soundFont);
    QCOMPARE(SendMciCommand(present, "sysinfo sequencer quantity"), "1");
    QCOMPARE(SendMciCommand(present, "sysinfo waveaudio quantity"), "0");
    // A font path that does not exist makes the device report no sequencer, rather than making
    // construction fail.
    FluidSynthMci missing(QStringLiteral("/nonexistent/none.sf2"));
    QCOMPARE(SendMciCommand(missing, "sysinfo sequencer quantity"), "0");
}

void TestFluidSynth::outputFailure_data()
{
    QTest::addColumn<QByteArrayList>("messages");
    QTest::addColumn<quint32>("error");
    // FluidSynth's own messages when PulseAudio, then ALSA, would not open.
    const QByteArray noPulse = "Failed to create PulseAudio connection, because pa_simple_new() failed with error: "
                               "Connection refused";
    QTest::newRow("nothing there") << QByteArrayList{noPulse, "Failed to open the \"default\" audio device"}
                                   << quint32(MciError::NoSoundOutput);
    QTest::newRow("card held by another program")
        << QByteArrayList{noPulse, "The \"default\" audio device is used by another application"}
        << quint32(MciError::SequencerPortInUse);
    QTest::newRow("device busy") << QByteArrayList{"Failed to open /dev/dsp: Device or resource busy"}
                                 << quint32(MciError::SequencerPortInUse);
    QTest::newRow("no messages") << QByteArrayList{} << quint32(MciError::NoSoundOutput);
}

void TestFluidSynth::outputFailure()
{
    QFETCH(QByteArrayList, messages);
    QFETCH(quint32, error);
    QCOMPARE(OutputFailure(messages), error);
}

void TestFluidSynth::commandErrors()
{
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.mid"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a song");
    text.close();
    QFile song(dir.filePath("Short.mid"));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.write(shortSong());
    song.close();

    FluidSynthMci mci(DefaultSoundFont());
    const auto error = [&mci](const QString &command) { return SendMciCommand(mci, command); };
    // Commands on an alias that was never opened all return the same code, while stop returns a
    // different one.
    QCOMPARE(error("status tunebox mode"), " 263");
    QCOMPARE(error("play tunebox from 0"), " 263");
    QCOMPARE(error("close tunebox"), " 263");
    QCOMPARE(error("stop tunebox"), " 261");
    QCOMPARE(error("open \"" + dir.filePath("gone.mid") + "\" type sequencer alias tunebox"), " 275");
    // A file that exists but is not a song fails with a different code from a missing file.
    QCOMPARE(error("open \"" + text.fileName() + "\" type sequencer alias tunebox"), " 296");
    QCOMPARE(error("open \"" + song.fileName() + "\" type waveaudio alias tunebox"), " 263");

    QCOMPARE(error("open \"" + song.fileName() + "\" type sequencer alias tunebox"), "");
    // Alias matching ignores case: TuneBox reaches the device opened as tunebox.
    QCOMPARE(error("status TuneBox mode"), "stopped");
    // Opening the same alias again while it is open is refused, and a start of 500 is rejected
    // with its own code.
    QCOMPARE(error("open \"" + song.fileName() + "\" type sequencer alias tunebox"), " 289");
    QCOMPARE(error("play tunebox from 500"), " 282");
    QCOMPARE(error("close tunebox"), "");
    QCOMPARE(error("status tunebox mode"), " 263");
}

void TestFluidSynth::playsThroughTheFileDriver()
{
    QTemporaryDir out;
    const QString wav = out.filePath("music.wav");
    RealMusic music("file", wav);
    MusicBox &box = *music.box;
    QVERIFY(box.gHaveSequencer() && box.gMusicOn()); // nothing stored: on

    // One tick starts a song, and the status-bar entry names it after the file Short.mid.
    box.TimerMusicTick();
    QCOMPARE(music.statusBar, QStringList{"Playing Short"});
    QTRY_COMPARE_WITH_TIMEOUT(music.mode(), "playing", SongTimeout);
    // Waiting for playing and then stopped shows that the whole song ran before the file is read.
    QTRY_COMPARE_WITH_TIMEOUT(music.mode(), "stopped", SongTimeout);
    // The whole song is in the file, and it is heard.
    const WavFile rendered(wav);
    QVERIFY2(rendered.seconds() >= 1.0, qPrintable(QString::number(rendered.seconds())));
    QVERIFY2(rendered.peak() > 0.05, qPrintable(QString::number(rendered.peak())));
    // A peak above 0.05 shows that sound was rendered; a peak below 0.99 shows it stays short of
    // full scale.
    QVERIFY(rendered.peak() < 0.99);

    // The next tick starts the next song.
    box.TimerMusicTick();
    QCOMPARE(music.statusBar, (QStringList{"Playing Short", "Playing Short"}));
    QTRY_COMPARE_WITH_TIMEOUT(music.mode(), "playing", SongTimeout);

    // Switching off closes the device, which lets go of its output, and stores the choice.
    box.RadioClick();
    QCOMPARE(music.mode(), " 263");
    // The output file is polled until finished, because it is complete only once the closed device
    // lets go of it.
    QTRY_VERIFY_WITH_TIMEOUT(WavFile(wav).finished, SongTimeout);
    QFile ini(music.home.path() + "/config/Quillfern Software Evergleam Browser.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    QVERIFY2(stored.contains("[Music]\nPlaying=0\n"), stored.constData());
}

void TestFluidSynth::missingOutputBecomesTheHint()
{
    // An output that cannot be opened, as on a machine without sound.
    RealMusic music("file", "/nonexistent/folder/music.wav");
    MusicBox &box = *music.box;

    // The output opens while the user interface goes on; its failure shows on the next try.
    box.TimerMusicTick();
    // The first tick only starts opening the output; the mode falls back to stopped once that
    // fails.
    QTRY_COMPARE_WITH_TIMEOUT(music.mode(), "stopped", SongTimeout);
    box.TimerMusicTick();
    // The second tick turns music off, stops the timer and stores 0. The default of -1 in get
    // tells a stored value apart from a missing key.
    QCOMPARE(box.gMusicHint(), "No sound output was found to play music on.");
    QVERIFY(!box.gMusicOn() && !music.timer.isActive());
    QCOMPARE(music.statusBar.last(), "Music stopped");
    QCOMPARE(music.settings.get(SettingsAppName, "Music", "Playing", "-1"), "0");
}

QTEST_MAIN(TestFluidSynth)
#include "tst_fluidsynth.moc"

#include "platform/fluidsynthmci.h"
#include "wavfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int MinimumSongs = 8;
// Every song plays between one and three minutes; the reverb and the last release ring on after.
constexpr double ShortestSeconds = 60, LongestSeconds = 180, TailSeconds = 8;
// Loud enough to be heard throughout, never at full scale.
constexpr double QuietestPeak = 0.25, LoudestPeak = 0.95, QuietestRms = 0.03, SilentWindowRms = 0.005;
constexpr int WindowSeconds = 4;

QStringList songs()
{
    return QDir(QStringLiteral(EVERGLEAM_MUSIC_DIR)).entryList({"*.mid"}, QDir::Files, QDir::Name);
}

constexpr int TicksPerBeat = 480;

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

quint32 varLen(const QByteArray &bytes, qsizetype &at)
{
    quint32 value = 0;
    quint8 byte = 0;
    do {
        byte = quint8(bytes.at(at++));
        value = value << 7 | (byte & 0x7f);
    } while (byte & 0x80);
    return value;
}

// The notes struck on the track of this name in a standard MIDI file, as "beat key".
QStringList notesOfTrack(const QByteArray &midi, const QByteArray &name)
{
    QStringList notes;
    for (qsizetype chunk = 14; chunk + 8 <= midi.size(); chunk += 8 + bigEndian(midi, chunk + 4, 4)) {
        const qsizetype end = chunk + 8 + bigEndian(midi, chunk + 4, 4);
        QByteArray trackName;
        QStringList struck;
        long tick = 0;
        for (qsizetype at = chunk + 8; at < end;) {
            tick += varLen(midi, at);
            const quint8 status = quint8(midi.at(at++));
            if (status == 0xff) {
                const quint8 type = quint8(midi.at(at++));
                const quint32 length = varLen(midi, at);
                if (type == 0x03)
                    trackName = midi.mid(at, length);
                at += length;
            } else if ((status & 0xf0) == 0xc0) {
                at += 1;
            } else {
                if ((status & 0xf0) == 0x90 && midi.at(at + 1) != 0)
                    struck << QStringLiteral("%1 %2").arg(double(tick) / TicksPerBeat).arg(int(midi.at(at)));
                at += 2;
            }
        }
        if (trackName == name)
            notes = struck;
    }
    return notes;
}

} // namespace

// Each bundled song, rendered by FluidSynth with the SoundFont and level the program plays it
// with: the right length, audible all the way through, not clipped.
class TestSongs : public QObject
{
    Q_OBJECT
private slots:
    void bundled();
    void bassFollowsTheChords_data();
    void bassFollowsTheChords();
    void renders_data();
    void renders();
};

void TestSongs::bundled()
{
    QVERIFY2(songs().size() >= MinimumSongs, qPrintable(songs().join(", ")));
}

void TestSongs::bassFollowsTheChords_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("chords");
    QTest::addColumn<QStringList>("bass"); // in the first bar: beat, MIDI key
    QTest::newRow("lullaby, two chords") << "lullaby" << "6/8" << "Am E" << QStringList{"0 45", "1.5 40"};
    QTest::newRow("hymn, a chord a beat") << "hymn" << "4/4" << "C F G7 C"
                                          << QStringList{"0 48", "1 41", "2 43", "3 48"};
    // A chord repeated is no change; the second half starts on the fifth of the chord sounding.
    QTest::newRow("hymn, a chord held on") << "hymn" << "4/4" << "C % F" << QStringList{"0 48", "2 43", "2.66667 41"};
    // Where the bass is silent at a change, nothing more is struck.
    QTest::newRow("bounce") << "bounce" << "4/4" << "C G" << QStringList{"0 48", "2 43"};
    QTest::newRow("waltz") << "waltz" << "3/4" << "C G" << QStringList{"0 48"};
}

// The bass is struck again wherever the chord changes under it, with the new chord's root.
void TestSongs::bassFollowsTheChords()
{
    QFETCH(QString, style);
    QFETCH(QString, meter);
    QFETCH(QString, chords);
    QFETCH(QStringList, bass);
    QTemporaryDir dir;
    // A slow bar of rests, played often enough for the generator's shortest song.
    QString text = QStringLiteral("tempo 30\nmeter %1\nstyle %2\nlead none\nharmony none\npad none\n"
                                  "part one\nmelody %3 |\nchords %4 |\n")
                       .arg(meter, style, meter == "4/4" ? "Rw" : "Rh.", chords);
    text += QStringLiteral("pass one\n").repeated(12);
    QFile song(dir.filePath("Bar.song"));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.write(text.toUtf8());
    song.close();

    QProcess makesongs;
    makesongs.start(EVERGLEAM_MAKESONGS, {dir.path(), song.fileName()});
    QVERIFY(makesongs.waitForFinished());
    QVERIFY2(makesongs.exitCode() == 0, makesongs.readAllStandardError().constData());
    QFile midi(dir.filePath("Bar.mid"));
    QVERIFY(midi.open(QIODevice::ReadOnly));
    const double barBeats = meter == "4/4" ? 4 : 3;
    QStringList firstBar;
    for (const QString &note : notesOfTrack(midi.readAll(), "bass")) {
        if (note.section(' ', 0, 0).toDouble() < barBeats)
            firstBar << note;
    }
    QCOMPARE(firstBar, bass);
}

void TestSongs::renders_data()
{
    QTest::addColumn<QString>("song");
    for (const QString &song : songs())
        QTest::newRow(qPrintable(song)) << song;
}

void TestSongs::renders()
{
    QFETCH(QString, song);
    QTemporaryDir dir;
    const QString wav = dir.filePath("song.wav");
    QProcess fluidsynth;
    fluidsynth.start("fluidsynth", {"-n", "-i", "-q", "-g", QString::number(FluidSynthMci::SynthGain), "-r", "44100",
                                    "-o", "synth.polyphony=96", "-F", wav, DefaultSoundFont(),
                                    QDir(EVERGLEAM_MUSIC_DIR).filePath(song)});
    QVERIFY2(fluidsynth.waitForStarted(), "the fluidsynth program is missing (Debian package fluidsynth)");
    QVERIFY(fluidsynth.waitForFinished(300000));
    QCOMPARE(fluidsynth.exitCode(), 0);

    const WavFile rendered(wav);
    const double seconds = rendered.seconds();
    const double peak = rendered.peak(), rms = rendered.rms();
    qInfo("%s: %.1f s, peak %.2f, rms %.3f", qPrintable(song), seconds, peak, rms);
    QVERIFY2(seconds >= ShortestSeconds && seconds <= LongestSeconds + TailSeconds, qPrintable(QString::number(seconds)));
    QVERIFY2(peak >= QuietestPeak && peak <= LoudestPeak, qPrintable(QString::number(peak)));
    QVERIFY2(rms >= QuietestRms, qPrintable(QString::number(rms)));
    const qsizetype window = WindowSeconds * rendered.sampleRate;
    for (qsizetype from = 0; from + window <= rendered.frames() - qsizetype(TailSeconds * rendered.sampleRate); from += window)
        QVERIFY2(rendered.rms(from, from + window) > SilentWindowRms,
                 qPrintable(QStringLiteral("silent from %1 s").arg(from / rendered.sampleRate)));
}

QTEST_GUILESS_MAIN(TestSongs)
#include "tst_songs.moc"

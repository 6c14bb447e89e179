#include "platform/fluidsynthmci.h"
#include "wavfile.h"

#include <QDir>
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

} // namespace

// Each bundled song, rendered by FluidSynth with the SoundFont and level the program plays it
// with: the right length, audible all the way through, not clipped.
class TestSongs : public QObject
{
    Q_OBJECT
private slots:
    void bundled();
    void renders_data();
    void renders();
};

void TestSongs::bundled()
{
    QVERIFY2(songs().size() >= MinimumSongs, qPrintable(songs().join(", ")));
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

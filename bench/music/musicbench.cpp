// Plays bundled songs through the sequencer the way the program does, and measures
//  - how long each command, and each music-box step, keeps the calling thread (in the program:
//    the user-interface thread), the longest of each;
//  - the processor time the whole process takes while a song plays, as a share of one core;
//  - the time from switching on to the song sounding.
// Usage: bench_music SECONDS SONG.mid...   The sound goes where the program sends it
// (EVERGLEAM_AUDIO_DRIVER, EVERGLEAM_AUDIO_FILE). Prints one line per song, then the longest
// blocks.

#include "music/mcistrings.h"
#include "music/musicbox.h"
#include "platform/fluidsynthmci.h"
#include "platform/randomsource.h"
#include "platform/settingsstore.h"
#include "widgets/lightcontrol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The longest time each kind of call took, in milliseconds.
QMap<QString, double> longest;

template<typename Call> auto timed(const QString &name, Call call)
{
    QElapsedTimer clock;
    clock.start();
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        longest[name] = std::max(longest.value(name), clock.nsecsElapsed() / 1e6);
    } else {
        auto result = call();
        longest[name] = std::max(longest.value(name), clock.nsecsElapsed() / 1e6);
        return result;
    }
}

// Times every command by its first word.
class TimedMci : public MciInterface
{
public:
    explicit TimedMci(MciInterface &inner) : m_inner(inner) {}
    quint32 sendString(const QByteArray &command, QByteArray &reply) override
    {
        return timed(QStringLiteral("command ") + QString::fromLatin1(command.left(command.indexOf(' '))),
                     [&] { return m_inner.sendString(command, reply); });
    }
    bool getErrorString(quint32 error, QByteArray &buffer) override { return m_inner.getErrorString(error, buffer); }

private:
    MciInterface &m_inner;
};

class NoSettings : public SettingsStore
{
public:
    QString get(const QString &, const QString &, const QString &, const QString &value) const override { return value; }
    void save(const QString &, const QString &, const QString &, const QString &) override {}
    void remove(const QString &, const QString &, const QString &) override {}
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int seconds = argc >= 3 ? QByteArray(argv[1]).toInt() : 0;
    if (seconds < 1) {
        std::fprintf(stderr, "usage: bench_music SECONDS SONG.mid...\n");
        return 2;
    }

    auto *device = timed("start-up: SoundFont lookup and device", [] { return new FluidSynthMci(DefaultSoundFont()); });
    TimedMci mci(*device);
    NoSettings settings;
    SystemRandom random;
    random.seedFromTimer();
    ImageControl radio("ImgRadio", QRect(0, 0, 32, 32), true), off("off", QRect()), on("on", QRect());
    QTimer timer;
    timer.setInterval(3000);

    std::printf("%-34s %9s %9s %8s\n", "song", "to sound", "CPU", "played");
    for (int i = 2; i < argc; ++i) {
        // A folder holding just this song, so the music box has to choose it.
        QTemporaryDir folder;
        QFile::link(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath(), folder.filePath(QFileInfo(argv[i]).fileName()));
        QString status;
        MusicBox box(MusicBox::Seams{mci, settings, random}, MusicBox::Controls{radio, {&off, &on}, timer},
                     [&status](const QString &text) { status = text; }, folder.path());
        QObject::connect(&timer, &QTimer::timeout, &box, [&box] { timed("music box: timer tick", [&box] { box.TimerMusicTick(); }); });
        timed("music box: probe", [&box] { box.ProbeSequencer(); });
        box.RestoreMusicState();

        QElapsedTimer sinceOn;
        sinceOn.start();
        timed("music box: switch on", [&box] { box.OpenMusicBox(); });
        while (SendMciCommand(mci, "status tunebox mode") == "not ready" && sinceOn.elapsed() < 20000)
            wait(10);
        const double toSound = sinceOn.nsecsElapsed() / 1e9;
        if (!box.gMusicOn() || SendMciCommand(mci, "status tunebox mode") != "playing") {
            std::printf("%-34s did not play: %s\n", qPrintable(QFileInfo(argv[i]).completeBaseName()), qPrintable(box.gMusicHint()));
            box.CloseMusicBox();
            continue;
        }

        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        wait(seconds * 1000);
        const double share = (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
        timed("music box: switch off", [&box] { box.CloseMusicBox(); });
        std::printf("%-34s %7.3f s %7.2f %% %6d s\n", qPrintable(QFileInfo(argv[i]).completeBaseName()), toSound,
                    share * 100, seconds);
        std::fflush(stdout);
    }

    delete device;
    std::printf("\nlongest time on the calling thread (ms):\n");
    for (auto it = longest.cbegin(); it != longest.cend(); ++it)
        std::printf("  %-40s %8.3f\n", qPrintable(it.key()), it.value());
    return 0;
}

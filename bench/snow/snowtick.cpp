// What one tick of the snow costs the main window, for the flakes of a given work area: the
// tick itself (each flake's draws and move, and the repaint requests), and the tick with the
// repaint and flush that follow it. The window is the real FormMain, laid out on that work area
// as the program lays it out, on the tests' doubles of the browser engine and the platform.
// Run on the offscreen platform: the figures are the program's own work, without a display's.
// Usage: bench_snow_tick [TICKS]   (default 2000 per round, 5 rounds, median per tick printed)

#include "fakeplatform.h"
#include "platform/randomsource.h"
#include "snow/snowfall.h"
#include "window/formmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMicroseconds(std::vector<double> rounds)
{
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

void measure(QSize workArea, int ticks)
{
    // The tests' doubles of the platform, with a screen whose work area is the whole screen and
    // the program's own random numbers.
    FakePlatform fake;
    fake.screen.size = workArea;
    fake.screen.area = QRect(QPoint(0, 0), workArea);
    SystemRandom random;
    random.seedFromTimer();
    Platform platform{fake.browsers, fake.messages, fake.clock, random, fake.screen,
                      fake.settings, fake.beep, fake.mci, fake.disk, fake.printing, fake.notifier, fake.files,
                      fake.passwords};

    FormMain form(platform, QString());
    form.DoInit();
    form.TimerSnow->stop();
    Snowfall &snow = form.snowfall();

    // The tick alone: the window is hidden, so its repaint requests end at once.
    std::vector<double> alone;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < ticks; ++i)
            snow.TimerSnowTick();
        alone.push_back(timer.nsecsElapsed() / 1000.0 / ticks);
    }

    // The tick and the repaint of the flakes' areas that it asks for, on the shown window.
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        std::fprintf(stderr, "the window was never shown\n");
    QApplication::processEvents();
    std::vector<double> painted;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < ticks; ++i) {
            snow.TimerSnowTick();
            QApplication::processEvents();
        }
        painted.push_back(timer.nsecsElapsed() / 1000.0 / ticks);
    }

    std::printf("%4dx%-4d  window %4dx%-4d  margins %4d px  flakes %3d  tick %7.2f us  tick+repaint %8.2f us\n",
                workArea.width(), workArea.height(), form.width(), form.height(), form.layout().MarginsWidth,
                snow.SnowflakeCount(), medianMicroseconds(alone), medianMicroseconds(painted));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    if (ticks < 1) {
        std::fprintf(stderr, "usage: bench_snow_tick [TICKS]\n");
        return 2;
    }
    std::printf("platform %s, %d ticks per round, median of 5 rounds\n", qPrintable(QApplication::platformName()), ticks);
    for (const QSize area : {QSize(1920, 1080), QSize(3840, 2160)})
        measure(area, ticks);
    return 0;
}

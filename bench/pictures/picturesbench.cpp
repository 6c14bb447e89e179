// Drawing the window's pictures at a screen density: what start-up spends on them. Ordinary and
// double density decode what the build drew; other densities draw from the sources.
//
// Usage: bench_pictures [RUNS]   (default 5; prints the median of RUNS for each density)
#include "window/pictures.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace {

const QStringList Names{"background", "editcard", "goback",   "goforward", "stop",     "reload",
                        "version",    "musicoff", "musicon",  "dragbulb",  "snowflake", "card1",
                        "card2",      "card3",    "card4",    "card5",     "card6",    "card7",
                        "card8",      "card9",    "card10"};

template<typename Work>
double medianMs(int runs, Work work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("ms, median of %d; the background as the window takes it, in brackets drawn from its source\n"
                "ratio  background       bulb sheets  icon  the rest    all\n",
                runs);
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const double background = medianMs(runs, [&] { DesignStretchSource(QStringLiteral("background"), ratio); });
        const double drawn = medianMs(runs, [&] { DesignImage(QStringLiteral("background"), ratio); });
        const double sheets = medianMs(runs, [&] { DesignBulbSheets(ratio); });
        const double icon = medianMs(runs, [&] { DesignWindowIcon(ratio); });
        const double rest = medianMs(runs, [&] {
            for (const QString &name : Names.mid(1))
                DesignPicture(name, ratio);
        });
        std::printf("%5.2f  %5.1f (%5.1f)  %10.1f  %4.1f  %8.1f  %5.1f\n", ratio, background, drawn, sheets, icon,
                    rest, background + sheets + icon + rest);
    }
    return 0;
}

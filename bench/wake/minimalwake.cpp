// Waking a bare Qt WebEngine view, what the engine alone needs against which bench_wake is read:
// two views stacked in one window as the program stacks its browser windows, view 1 on the start
// page and view 2 on an empty page. Each run puts view 1 into KIND (live, frozen or discarded)
// while view 2 is shown, then shows it again (active first, then shown, then view 2 hidden, as the
// program does) and times until the screen shows the very pixels view 1 showed before, and, for a
// discarded view, until the page's load has finished.
// Usage: bench_wake_minimal URL KIND RUNS

#include "../common/eventwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int TimeoutMs = 30000;
constexpr QSize ViewSize(800, 560);

bool waitFor(const std::function<bool()> &condition)
{
    return WaitInEventLoop(condition, TimeoutMs);
}

QImage onScreen(QWidget &window)
{
    const QPoint at = window.mapToGlobal(QPoint(0, 0));
    return window.screen()->grabWindow(0, at.x(), at.y(), ViewSize.width(), ViewSize.height()).toImage();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QByteArray kind = argc == 4 ? QByteArray(argv[2]) : QByteArray();
    const int runs = argc == 4 ? QByteArray(argv[3]).toInt() : 0;
    const QWebEnginePage::LifecycleState wanted = kind == "frozen" ? QWebEnginePage::LifecycleState::Frozen
        : kind == "discarded"                                     ? QWebEnginePage::LifecycleState::Discarded
                                                                  : QWebEnginePage::LifecycleState::Active;
    if ((kind != "live" && wanted == QWebEnginePage::LifecycleState::Active) || runs < 1) {
        std::fprintf(stderr, "usage: bench_wake_minimal URL live|frozen|discarded RUNS\n");
        return 2;
    }

    QWidget window;
    window.resize(ViewSize);
    QWebEngineView first(&window);
    QWebEngineView second(&window);
    first.resize(ViewSize);
    second.resize(ViewSize);
    second.hide();
    bool loaded = false;
    QObject::connect(first.page(), &QWebEnginePage::loadFinished, &app, [&loaded] { loaded = true; });
    first.load(QUrl(QString::fromLocal8Bit(argv[1])));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !waitFor([&] { return loaded; })) {
        std::fprintf(stderr, "the page did not load\n");
        return 1;
    }
    RunEventLoopFor(1000);
    const QImage page = onScreen(window);
    second.load(QUrl(QStringLiteral("about:blank")));

    std::vector<double> onScreenTimes;
    std::vector<double> loadTimes;
    for (int run = 1; run <= runs; ++run) {
        second.show();
        second.raise();
        first.hide();
        if (!waitFor([&] { return onScreen(window) != page; }))
            return 1;
        // As the program puts a window to sleep: frozen first, then discarded.
        if (wanted != QWebEnginePage::LifecycleState::Active)
            first.page()->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
        if (wanted == QWebEnginePage::LifecycleState::Discarded)
            first.page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
        // The discarded page's renderer ends meanwhile.
        RunEventLoopFor(1500);

        loaded = false;
        QElapsedTimer clock;
        clock.start();
        first.page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        first.show();
        first.raise();
        second.hide();
        double loadMs = -1;
        if (!waitFor([&] {
                if (loaded && loadMs < 0)
                    loadMs = clock.nsecsElapsed() / 1e6;
                return onScreen(window) == page;
            })) {
            std::fprintf(stderr, "the page never came back on screen\n");
            return 1;
        }
        onScreenTimes.push_back(clock.nsecsElapsed() / 1e6);
        if (wanted == QWebEnginePage::LifecycleState::Discarded) {
            if (loadMs < 0 && waitFor([&] { return loaded; }))
                loadMs = clock.nsecsElapsed() / 1e6;
            loadTimes.push_back(loadMs);
        }
        std::printf("run %d: %s view on screen after %.1f ms, loaded after %.1f ms\n", run, kind.constData(),
                    onScreenTimes.back(), loadMs);
        std::fflush(stdout);
    }
    std::printf("%s: median %.1f ms on screen over %d runs", kind.constData(), median(onScreenTimes), runs);
    if (!loadTimes.empty())
        std::printf(", loaded %.1f ms", median(loadTimes));
    std::printf("\n");
    return 0;
}

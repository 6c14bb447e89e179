// Waking a browser window: the time from the click on its number in the window list until its
// page is on the screen, for window 1 on the start page while window 2 (an empty page) is current.
// KIND says what window 1 is when clicked: live, frozen or discarded; the driver writes the sleep
// settings that make it so. The program is the real one, in July so that no reminder stops it,
// with a sequencer that plays nothing.
// Usage: bench_wake KIND RUNS   (the start page comes from EVERGLEAM_MAKER_SITE)

#include "../common/eventwait.h"
#include "../common/julyprogram.h"
#include "browser/browserwindowset.h"
#include "fakeplatform.h"
#include "platform/browsercontrol.h"
#include "platform/engineschemes.h"
#include "window/formmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int TimeoutMs = 30000;

bool waitFor(const std::function<bool()> &condition)
{
    return WaitInEventLoop(condition, TimeoutMs);
}

// What the screen shows of the browser area.
QImage onScreen(FormMain &form)
{
    const QRect area = form.browserWindows().browserArea();
    const QPoint at = form.mapToGlobal(area.topLeft());
    return form.screen()->grabWindow(0, at.x(), at.y(), area.width(), area.height()).toImage();
}

void clickInList(FormMain &form, qint16 index)
{
    QListWidget &list = *form.ListBrowsers;
    QListWidgetItem *item = list.item(index - 1);
    list.scrollToItem(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

} // namespace

int main(int argc, char *argv[])
{
    RegisterEngineSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QByteArray kind = argc == 3 ? QByteArray(argv[1]) : QByteArray();
    const int runs = argc == 3 ? QByteArray(argv[2]).toInt() : 0;
    const PageLifecycle wanted = kind == "frozen"      ? PageLifecycle::Frozen
                                 : kind == "discarded" ? PageLifecycle::Discarded
                                                       : PageLifecycle::Active;
    if ((kind != "live" && wanted == PageLifecycle::Active) || runs < 1) {
        std::fprintf(stderr, "usage: bench_wake live|frozen|discarded RUNS\n");
        return 2;
    }

    JulyProgramWith<ScriptedMci> program;
    if (!program.startup.Main())
        return 1;
    FormMain &form = *program.startup.mainWindow();
    BrowserWindowSet &windows = form.browserWindows();
    if (!QTest::qWaitForWindowExposed(&form) || !waitFor([&] { return windows.gBrowserWindows(1).ReloadShown
                                                                 && !windows.Browser(1)->Busy(); })) {
        std::fprintf(stderr, "the start page did not load\n");
        return 1;
    }
    // Whatever the page draws after its load is drawn by now.
    RunEventLoopFor(1000);
    const QImage page = onScreen(form);

    bool processed = false;
    NavigationRequest empty;
    empty.URL = QStringLiteral("about:blank");
    windows.NewWindow(empty, &processed);
    if (!waitFor([&] { return !windows.Browser(2)->Busy() && onScreen(form) != page; })) {
        std::fprintf(stderr, "window 2 did not come\n");
        return 1;
    }

    std::vector<double> times;
    for (int run = 1; run <= runs; ++run) {
        if (!waitFor([&] { return windows.Browser(1)->lifecycle() == wanted; })) {
            std::fprintf(stderr, "window 1 never became %s\n", kind.constData());
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        clickInList(form, 1);
        if (!waitFor([&] { return onScreen(form) == page; })) {
            std::fprintf(stderr, "window 1's page never came back on screen\n");
            return 1;
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
        std::printf("run %d: %s window on screen after %.1f ms\n", run, kind.constData(), times.back());
        std::fflush(stdout);
        clickInList(form, 2);
        if (!waitFor([&] { return onScreen(form) != page; }))
            return 1;
        // The next run starts from a window hidden anew.
        RunEventLoopFor(200);
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("%s: median %.1f ms over %zu runs (fastest %.1f, slowest %.1f)\n", kind.constData(), median, n,
                times.front(), times.back());
    return 0;
}

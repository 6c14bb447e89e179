// The cost of drawing the bulb strings: a whole-ring redraw (every position drawn once, as a
// window switch does), a window switch itself, and one flasher tick with 10 pending bulbs, for
// the ring of a 792 x 540 client (136 positions) and of a 3840 x 2160 work area; then what a
// tick repaints on the shown window (paint events, their widgets and rectangles).
//
// bench_lights [REPEATS]            the program's window on test doubles of the browser
// bench_lights --engine [REPEATS]   the real program on Qt WebEngine, its start page loaded
//                                   (EVERGLEAM_MAKER_SITE points at the page server)
// Prints its figures; asserts nothing. See bench/README.md.

#include "../common/julyprogram.h"
#include "browser/browserwindowset.h"
#include "browser/navigation.h"
#include "fakeplatform.h"
#include "lights/bulbflasher.h"
#include "lights/bulbpainter.h"
#include "platform/browsercontrol.h"
#include "platform/engineschemes.h"
#include "widgets/picturebox.h"
#include "window/formmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int PendingBulbs = 10;

struct Figures
{
    double median;
    double fastest;
    double slowest10; // the 90th percentile
};

// Milliseconds per call, over repeated calls.
Figures measure(int repeats, const std::function<void()> &call)
{
    std::vector<double> ms;
    ms.reserve(repeats);
    QElapsedTimer timer;
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        call();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms[ms.size() * 9 / 10]};
}

void print(const char *what, const Figures &f)
{
    std::printf("  %-34s median %.4f ms  fastest %.4f  90%% %.4f\n", what, f.median, f.fastest, f.slowest10);
}

// Every position of a window's ring recorded as a restore brings it back, colours taking turns.
void fillRing(FormMain &form, qint16 index)
{
    QList<RestoredBulb> bulbs;
    const qint16 count = form.bulbRing().gBulbCount;
    for (qint16 k = 1; k <= count; ++k)
        bulbs.append(RestoredBulb{k, QStringLiteral("http://bench.test/%1/%2").arg(index).arg(k), QString(),
                                  qint16(1 + k % 5)});
    form.browserWindows().restoreRecord(index, bulbs, count, QString());
}

// PendingBulbs navigations under way in a window, each on the next position of its ring; the
// window's earlier ones settled. The flasher timer is left to the bench.
void pendOn(FormMain &form, qint16 index)
{
    Navigation &navigation = form.navigation();
    navigation.settlePending(index);
    for (int k = 1; k <= PendingBulbs; ++k) {
        NavigationRequest request;
        request.URL = QStringLiteral("http://bench.test/pending/%1").arg(k);
        navigation.WindowNavigating(index, request);
    }
    form.TimerBulbFlasher->stop();
}

// Paint events, widget by widget, while the window repaints what changed.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == &m_window)
                m_events.push_back({widget, static_cast<QPaintEvent *>(event)->region()});
        }
        return false;
    }

    // Runs a change, then the event loop until its repaint is done; prints what was painted.
    void report(const char *what, const std::function<void()> &change)
    {
        QTest::qWait(200); // whatever was still to paint
        m_events.clear();
        QElapsedTimer timer;
        timer.start();
        change();
        if (!QTest::qWaitFor([this] { return !m_events.empty(); }, 2000)) {
            std::printf("  %s: nothing repainted within 2 s\n", what);
            return;
        }
        const double painted = timer.nsecsElapsed() / 1e6;
        QTest::qWait(200); // a later pass would be counted too
        std::printf("  %s: %zu paint events, repainted %.2f ms after the change\n", what, m_events.size(), painted);
        for (const auto &[widget, region] : m_events) {
            const QRect box = region.boundingRect();
            std::printf("    %-16s %-24s %d rectangle(s), bounding %dx%d at %d,%d\n", widget->metaObject()->className(),
                        qPrintable(widget->objectName()), int(region.rectCount()), box.width(), box.height(), box.x(),
                        box.y());
        }
    }

private:
    QWidget &m_window;
    std::vector<std::pair<QWidget *, QRegion>> m_events;
};

void measureWindow(FormMain &form, int repeats, FakeBrowser *busyBrowser)
{
    BrowserWindowSet &windows = form.browserWindows();
    BulbPainter &painter = form.bulbPainter();
    const qint16 count = form.bulbRing().gBulbCount;
    std::printf("ring of %d positions, browser area %dx%d, client %dx%d\n", count, form.layout().BrowserWidth,
                form.layout().BrowserHeight, form.width(), form.height());

    fillRing(form, 1);
    print("whole-ring redraw", measure(repeats, [&] {
              for (qint16 k = 1; k <= count; ++k)
                  painter.DrawBulb(k);
          }));

    if (busyBrowser) {
        const qint16 second = windows.CreateBrowserWindow();
        windows.placeOnBrowserArea(second);
        fillRing(form, second);
        qint16 next = second;
        print("window switch (ring redrawn)", measure(repeats, [&] {
                  windows.SelectBrowserWindow(next);
                  next = next == 1 ? second : 1;
              }));
        if (windows.gCurBrowser() != 1)
            windows.SelectBrowserWindow(1);
        busyBrowser->busy = true;
        pendOn(form, 1);
        print("flasher tick, 10 pending bulbs", measure(repeats, [&] { form.bulbFlasher().TimerBulbFlasherTimer(); }));
        busyBrowser->busy = false;
    } else {
        // The real engine is not busy once loaded, and a tick would end the blinking: draw what
        // a tick draws instead.
        pendOn(form, 1);
        print("drawing of a tick, 10 bulbs", measure(repeats, [&] {
                  for (qint16 k = 1; k <= PendingBulbs; ++k)
                      painter.DrawBulb(k);
              }));
    }
}

void repaints(FormMain &form, FakeBrowser *busyBrowser)
{
    PaintLog log(form);
    pendOn(form, 1);
    log.report(busyBrowser ? "a flasher tick, 10 pending bulbs" : "the drawing of a tick, 10 bulbs", [&] {
        if (busyBrowser) {
            busyBrowser->busy = true;
            form.bulbFlasher().TimerBulbFlasherTimer();
        } else {
            for (qint16 k = 1; k <= PendingBulbs; ++k)
                form.bulbPainter().DrawBulb(k);
        }
    });
    log.report("a whole-ring redraw", [&] {
        for (qint16 k = 1; k <= form.bulbRing().gBulbCount; ++k)
            form.bulbPainter().DrawBulb(k);
    });
}

int onTestDoubles(int repeats)
{
    for (const QSize &area : {QSize(792, 540), QSize(3840, 2160)}) {
        FakePlatform fake;
        fake.screen.size = area;
        FormMain form(fake.platform, QStringLiteral("http://bench.test"));
        form.winId();
        // The 792 x 540 figure is for the client area; the large one for the work area.
        const QMargins frame = area.width() < 1000 ? form.windowHandle()->frameMargins() : QMargins();
        fake.screen.area = QRect(QPoint(0, 0), area).marginsAdded(frame);
        if (!form.DoInit())
            return 1;
        measureWindow(form, repeats, fake.browsers.created[0]);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        repaints(form, fake.browsers.created[0]);
    }
    return 0;
}

int onTheEngine(int repeats)
{
    // No sequencer: no music tick comes in between the figures.
    JulyProgramWith<ScriptedMci> program;
    if (!program.startup.Main())
        return 1;
    FormMain &form = *program.startup.mainWindow();
    BrowserControl *browser = form.browserWindows().Browser(1);
    bool loaded = false;
    QObject::connect(browser, &BrowserControl::NavigateComplete, &form, [&loaded] { loaded = true; });
    if (!QTest::qWaitFor([&] { return loaded && !browser->Busy(); }, 30000)) {
        std::fprintf(stderr, "the start page did not load\n");
        return 1;
    }
    QTest::qWait(1000);
    measureWindow(form, repeats, nullptr);
    repaints(form, nullptr);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool onEngine = argc > 1 && QByteArray(argv[1]) == "--engine";
    if (onEngine) {
        RegisterEngineSchemes();
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    QApplication app(argc, argv);
    // A blinking text cursor in the address box would be counted among the repaints.
    QApplication::setCursorFlashTime(0);
    const int repeats = argc > (onEngine ? 2 : 1) ? std::max(1, QByteArray(argv[onEngine ? 2 : 1]).toInt()) : 500;
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readLine().trimmed() : QByteArray("?");
    std::printf("bench_lights %s, %d repeats, platform %s, load average %s\n",
                onEngine ? "on Qt WebEngine" : "on test doubles", repeats, qPrintable(QGuiApplication::platformName()),
                load.constData());
    return onEngine ? onTheEngine(repeats) : onTestDoubles(repeats);
}

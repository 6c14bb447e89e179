// A page that renames itself a hundred times every 10 ms with titles of 3,000 characters, for
// SECONDS (default 60): the program's memory before and after, the user-interface thread's time
// per title change the engine reports, the history's waiting work, and how long the program
// takes to end on SIGTERM in the midst of it (from the signal until everything is closed, the
// history included). The program is the real one, in July so that no reminder stops it, with a
// sequencer that plays nothing; its start page (EVERGLEAM_MAKER_SITE) is the storm.
// Usage: bench_storm [SECONDS]

#include "../common/eventwait.h"
#include "../common/julyprogram.h"
#include "browser/browserwindowset.h"
#include "fakeplatform.h"
#include "history/historythread.h"
#include "platform/browsercontrol.h"
#include "platform/engineschemes.h"
#include "platform/terminationsignals.h"
#include "window/formmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int TimeoutMs = 60000;

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// The CPU time of the user-interface thread (the process's first) so far, in ms.
double uiThreadMs()
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(::getpid()));
    stat.open(QIODevice::ReadOnly);
    const QByteArray fields = stat.readAll();
    const QList<QByteArray> rest = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
    // utime and stime, the 14th and 15th fields, counted from the state (the 3rd).
    return (rest.value(11).toDouble() + rest.value(12).toDouble()) * 1000 / double(::sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char *argv[])
{
    RegisterEngineSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    if (seconds < 1) {
        std::fprintf(stderr, "usage: bench_storm [SECONDS]\n");
        return 2;
    }
    QElapsedTimer ending;
    {
        auto program = std::make_unique<JulyProgramWith<ScriptedMci>>();
        TerminationSignals termination;
        if (!program->startup.Main())
            return 1;
        FormMain &form = *program->startup.mainWindow();
        BrowserWindowSet &windows = form.browserWindows();
        QWebEngineView *view = form.findChild<QWebEngineView *>();
        if (!view || !WaitInEventLoop([&] { return view->title().startsWith(QStringLiteral("x ")); }, TimeoutMs)) {
            std::fprintf(stderr, "the storm did not start\n");
            return 1;
        }
        // The start settles.
        RunEventLoopFor(3000);
        qint64 changes = 0;
        QObject::connect(view->page(), &QWebEnginePage::titleChanged, [&changes] { ++changes; });
        qint64 passed = 0;
        QObject::connect(windows.Browser(1), &BrowserControl::TitleChange, [&passed] { ++passed; });
        HistoryThread &history = *program->startup.history();
        qsizetype mostWaiting = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { mostWaiting = qMax(mostWaiting, history.waiting()); });
        watch.start(20);
        const double rssBefore = residentMiB();
        const double uiBefore = uiThreadMs();
        RunEventLoopFor(seconds * 1000);
        const double ui = uiThreadMs() - uiBefore;
        const double rssAfter = residentMiB();
        std::printf("storm of %d s: %lld title changes from the engine, %lld taken by the program\n", seconds,
                    static_cast<long long>(changes), static_cast<long long>(passed));
        std::printf("resident memory: %.1f MiB before, %.1f MiB after: %+.1f MiB (goal: under 20 MiB)\n",
                    rssBefore, rssAfter, rssAfter - rssBefore);
        std::printf("user-interface thread: %.0f ms of CPU, %.4f ms per title change, all its work counted "
                    "(goal: under 0.05 ms)\n",
                    ui, changes > 0 ? ui / double(changes) : 0.0);
        std::printf("history: at most %lld pieces of work waiting\n", static_cast<long long>(mostWaiting));
        std::fflush(stdout);
        ::kill(::getpid(), SIGTERM);
        ending.start();
        app.exec();
    }
    std::printf("SIGTERM to the end of the program: %lld ms (goal: under 2000 ms)\n",
                static_cast<long long>(ending.elapsed()));
    return 0;
}

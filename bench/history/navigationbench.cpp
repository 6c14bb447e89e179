// What recording a visit and writing the window state cost the user-interface thread per
// navigation, in the real main window on fake browser instances: 20 windows, every ring full.
//   bench_history_navigation [NAVIGATIONS]   default 300
// The visit and the file are written on the history thread; what is timed is the handlers of a
// page's arrival (the visit handed over with its title, the state marked for writing) and one
// write of the state (its snapshot taken and handed over), which happens at most once a second.

#include "browser/browserwindowset.h"
#include "fakeplatform.h"
#include "history/historythread.h"
#include "history/windowsession.h"
#include "browser/historyring.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "window/formmain.h"

#include "percentile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int navigations = app.arguments().value(1, QStringLiteral("300")).toInt();
    constexpr qint16 Windows = 20;

    QTemporaryDir dir;
    FakePlatform platform;
    platform.random.values = {0.3, 0.7};
    platform.settings.save(SettingsAppName, QStringLiteral("Music"), QStringLiteral("Playing"), QStringLiteral("0"));
    HistoryThread history(dir.filePath(QStringLiteral("history.sqlite")));
    FormMain form(platform.platform, QStringLiteral("http://maker.test"));
    form.attachHistory(history);
    WindowSession session(form.browserWindows(), history, dir.filePath(QStringLiteral("windows.json")));
    history.start();
    form.DoInit();
    session.begin(false, 0);
    BrowserWindowSet &windows = form.browserWindows();

    const auto arrive = [&](qint16 index, int n) {
        BrowserControl *browser = windows.Browser(index);
        const QString url = QStringLiteral("https://www.example.test/window-%1/page-%2.html?from=bulb").arg(index).arg(n);
        emit browser->BeforeNavigate(NavigationRequest{url});
        emit browser->TitleChange(QStringLiteral("Page %1 of window %2, with a title of some length").arg(n).arg(index));
        QElapsedTimer timer;
        timer.start();
        emit browser->PageLoaded(url);
        const double ms = timer.nsecsElapsed() / 1e6;
        emit browser->NavigateComplete(url);
        emit browser->ProgressChange(BrowserControl::ProgressFinished, 100);
        return ms;
    };
    for (qint16 index = 1; index <= Windows; ++index) {
        if (index > 1) {
            bool processed = false;
            windows.NewWindow(NavigationRequest{}, &processed);
        }
        for (int n = 0; n < form.bulbRing().gBulbCount; ++n)
            arrive(index, n);
    }

    QList<double> arrivals;
    QList<double> writes;
    for (int n = 0; n < navigations; ++n) {
        arrivals << arrive(Windows, 1000 + n);
        QElapsedTimer timer;
        timer.start();
        history.writeWindowState(dir.filePath(QStringLiteral("windows.json")), session.snapshot());
        writes << timer.nsecsElapsed() / 1e6;
        // The history thread keeps up, as it does at a person's pace.
        history.finish();
    }
    std::printf("%d windows of %d bulbs, %d navigations\n", Windows, int(form.bulbRing().gBulbCount), navigations);
    std::printf("page arrival (visit handed over): median %.3f ms, 90th percentile %.3f ms\n",
                percentile(arrivals, 0.5), percentile(arrivals, 0.9));
    std::printf("one write of the window state (at most once a second): median %.3f ms, 90th percentile %.3f ms\n",
                percentile(writes, 0.5), percentile(writes, 0.9));
    std::printf("both together, per navigation at worst: median %.3f ms   (goal: under 1 ms)\n",
                percentile(arrivals, 0.5) + percentile(writes, 0.5));
    return 0;
}

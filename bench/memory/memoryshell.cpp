// The program as src/main.cpp wires it, in July so that no reminder stops it, with COUNT
// browser windows on the start page. Prints "ready WIDTHxHEIGHT" (the browser area) once every
// window has loaded and the settle time has passed, then runs until it is killed; the driver
// measures it meanwhile. With "asleep", the settle time starts only once every window but the
// current one sleeps too (the driver shortens the sleep time in the settings).

#include "../common/julyprogram.h"
#include "browser/browserwindowset.h"
#include "platform/browsercontrol.h"
#include "platform/engineschemes.h"
#include "shell/makersite.h"
#include "window/formmain.h"

#include <QApplication>
#include <QSet>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    RegisterEngineSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int count = argc == 3 || argc == 4 ? QByteArray(argv[1]).toInt() : 0;
    if (count < 1) {
        qWarning("usage: bench_memory_shell COUNT SETTLE_MS [asleep]  (the page comes from EVERGLEAM_MAKER_SITE)");
        return 2;
    }
    const int settleMs = QByteArray(argv[2]).toInt();
    const bool asleep = argc == 4 && QByteArray(argv[3]) == "asleep";

    JulyProgram program;
    if (!program.startup.Main())
        return 1;

    // Window 1 is on its way to the start page; the others follow it there.
    BrowserWindowSet &windows = program.startup.mainWindow()->browserWindows();
    const QString page = StartPage(MakerSiteAddress(program.settings));
    for (int i = 2; i <= count; ++i) {
        const qint16 n = windows.CreateBrowserWindow();
        if (n == 0) {
            qWarning("no browser window %d", i);
            return 1;
        }
        windows.placeOnBrowserArea(n);
        windows.SelectBrowserWindow(n);
        windows.Browser(n)->Navigate(page);
    }

    QSet<qint16> completed;
    for (qint16 n = 1; n <= windows.gWindowSlots(); ++n) {
        QObject::connect(windows.Browser(n), &BrowserControl::NavigateComplete, &app,
                         [&completed, n] { completed.insert(n); });
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (completed.size() < windows.gWindowSlots())
            return;
        for (qint16 n = 1; n <= windows.gWindowSlots(); ++n) {
            if (windows.Browser(n)->Busy())
                return;
            if (asleep && n != windows.gCurBrowser() && windows.Browser(n)->lifecycle() == PageLifecycle::Active)
                return;
        }
        poll.stop();
        QTimer::singleShot(settleMs, [area = windows.browserArea().size()] {
            std::printf("ready %dx%d\n", area.width(), area.height());
            std::fflush(stdout);
        });
    });
    poll.start(100);
    return app.exec();
}

// The program as src/main.cpp wires it, in July so that no reminder stops it and with the music
// switched off, on the start page, for measuring what the snow costs while the program sits
// idle. SNOW is "snow" (as shipped) or "still" (the snow timer stopped); FOCUS is "address"
// (the address box keeps the focus the program starts with, its caret blinking) or "page" (the
// focus goes into the page, as after a click there). Prints "ready" once the page has loaded
// and SETTLE_MS have passed, then runs until it is killed; the driver measures it meanwhile.

#include "../common/julyprogram.h"
#include "browser/browserwindowset.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "platform/engineschemes.h"
#include "window/formmain.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    RegisterEngineSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QByteArray snow = argc == 4 ? QByteArray(argv[1]) : QByteArray();
    const QByteArray focus = argc == 4 ? QByteArray(argv[2]) : QByteArray();
    if ((snow != "snow" && snow != "still") || (focus != "address" && focus != "page")) {
        qWarning("usage: bench_snow_shell snow|still address|page SETTLE_MS  (the page comes from EVERGLEAM_MAKER_SITE)");
        return 2;
    }
    const int settleMs = QByteArray(argv[3]).toInt();

    JulyProgram program;
    // Music off, so that the synthesizer plays no part in the figures (each run has settings
    // of its own).
    program.settings.save(SettingsAppName, QStringLiteral("Music"), QStringLiteral("Playing"), QStringLiteral("0"));
    if (!program.startup.Main())
        return 1;
    FormMain &form = *program.startup.mainWindow();
    if (snow == "still")
        form.TimerSnow->stop();

    BrowserWindowSet &windows = form.browserWindows();
    BrowserControl &browser = *windows.Browser(1);
    QTimer poll;
    bool completed = false;
    QObject::connect(&browser, &BrowserControl::NavigateComplete, &app, [&completed] { completed = true; });
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!completed || browser.Busy())
            return;
        poll.stop();
        form.activateWindow();
        if (focus == "page") {
            // The widget that takes the page's keys lies under the middle of the browser area.
            if (QWidget *page = form.childAt(windows.browserArea().center()))
                page->setFocus(Qt::MouseFocusReason);
        }
        QTimer::singleShot(settleMs, &app, [&form] {
            std::printf("ready focus %s\n",
                        QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
            std::fflush(stdout);
        });
    });
    poll.start(100);
    return app.exec();
}

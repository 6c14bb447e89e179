#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/dialogscheme.h"
#include "platform/fluidsynthmci.h"
#include "platform/platform.h"
#include "platform/randomsource.h"
#include "platform/screenmetrics.h"
#include "platform/settingsstore.h"
#include "platform/terminationsignals.h"
#include "platform/webengine.h"
#include "platform/widgetmessagebox.h"
#include "shell/paths.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    RegisterEngineSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TerminationSignals termination;

    WebEngine engine(GetWindowsDir() + QStringLiteral("engine/"));
    WidgetMessageBox messages;
    SystemClock clock;
    SystemRandom random;
    QtScreenMetrics screen;
    QtSettingsStore settings;
    SystemBeep beep;
    FluidSynthMci mci(DefaultSoundFont());
    Platform platform{engine, messages, clock, random, screen, settings, beep, mci};

    // Declared after the engine, so the browser views are gone before their profile.
    Startup startup(platform);
    if (!startup.Main())
        return 1;
    return app.exec();
}

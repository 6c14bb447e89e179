// The program as src/main.cpp wires it, but on a day in July of this year, so that no upgrade
// reminder waits for a click before the start page, and without sound. Tests run it as the user
// would, with whole addresses on the command line.

#include "platform/diskspace.h"
#include "platform/engineschemes.h"
#include "platform/keychainvault.h"
#include "platform/platform.h"
#include "platform/randomsource.h"
#include "platform/screenmetrics.h"
#include "platform/settingsstore.h"
#include "platform/terminationsignals.h"
#include "platform/webengine.h"
#include "platform/widgetmessagebox.h"
#include "fakeplatform.h"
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
    FixedClock clock;
    clock.date = QDate(QDate::currentDate().year(), 7, 1);
    SystemRandom random;
    QtScreenMetrics screen;
    QtSettingsStore settings;
    CountingBeep beep;
    ScriptedMci mci;
    QtDiskSpace disk;
    PrintDialogSetup printing;
    DBusNotifier notifier;
    QtDesktopFiles files;
    KeychainVault passwords;
    Platform platform{engine, messages, clock, random, screen, settings, beep,
                      mci, disk, printing, notifier, files, passwords};

    // Addresses as the program takes them, already whole.
    QList<QUrl> addresses;
    for (const QString &argument : app.arguments().mid(1))
        addresses << QUrl(argument);
    Startup startup(platform);
    if (!startup.Main(addresses))
        return 1;
    return app.exec();
}

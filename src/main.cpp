/*
 * Starts the program. It reads its own command line, which may print help or the version and exit,
 * and makes sure only one copy owns the profile. It then builds the platform services that Startup
 * is given and runs the event loop. The services are declared before platform and startup, so they
 * are destroyed after them.
 */
#include "platform/appnames.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/desktopfiles.h"
#include "platform/keychainvault.h"
#include "platform/desktopnotifier.h"
#include "platform/diskspace.h"
#include "platform/engineschemes.h"
#include "platform/fluidsynthmci.h"
#include "platform/platform.h"
#include "platform/printsetup.h"
#include "platform/randomsource.h"
#include "platform/screenmetrics.h"
#include "platform/settingsstore.h"
#include "platform/terminationsignals.h"
#include "platform/webengine.h"
#include "platform/widgetmessagebox.h"
#include "shell/commandline.h"
#include "shell/paths.h"
#include "shell/singleinstance.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Read before the application object exists, so that --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Errors are printed whatever the action is, so a start that goes ahead can still report the
    // options it skipped.
    const CommandLine commandLine = ParseCommandLine(arguments, QDir::currentPath());
    for (const QString &error : commandLine.errors)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    switch (commandLine.action) {
    case CommandLine::Action::PrintHelp:
    case CommandLine::Action::PrintVersion:
        std::fputs(qPrintable(commandLine.output), stdout);
        return 0;
    // A bad command line exits with the usage code, before any display is opened.
    case CommandLine::Action::Refuse:
        return ExitUsage;
    case CommandLine::Action::Start:
        break;
    }

    RegisterEngineSchemes();
    // Qt WebEngine needs this attribute set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The command line is the program's own: the toolkit and the engine take no options from it.
    int toolkitArgc = 1;
    // QApplication keeps a reference to toolkitArgc, so it must stay alive as long as app does.
    QApplication app(toolkitArgc, argv);
    QGuiApplication::setDesktopFileName(DesktopId);
    TerminationSignals termination;

    // Before anything touches the profile, the cards or the settings: they belong to one program.
    SingleInstance instance(InstanceSocketPath());
    // The addresses go with the claim, so a second start can pass them to the running copy and
    // then exit with 0.
    switch (instance.claim(commandLine.addresses)) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Failed:
        std::fprintf(stderr, "%s: %s\n", qPrintable(CommandName), qPrintable(instance.errorString()));
        return 1;
    // When the check itself cannot be made, the program warns on stderr but still starts.
    case SingleInstance::Claim::Unguarded:
        std::fprintf(stderr, "%s: running without a check for another start: %s\n", qPrintable(CommandName),
                     qPrintable(instance.errorString()));
        break;
    case SingleInstance::Claim::Primary:
    case SingleInstance::Claim::NoneRunning:
        break;
    }

    WebEngine engine(GetWindowsDir() + QStringLiteral("engine/"));
    WidgetMessageBox messages;
    SystemClock clock;
    SystemRandom random;
    QtScreenMetrics screen;
    QtSettingsStore settings;
    SystemBeep beep;
    FluidSynthMci mci(DefaultSoundFont());
    QtDiskSpace disk;
    PrintDialogSetup printing;
    DBusNotifier notifier;
    QtDesktopFiles files;
    KeychainVault passwords;
    // Platform receives the services declared above, which are all locals that outlive it.
    Platform platform{engine, messages, clock, random, screen, settings, beep,
                      mci, disk, printing, notifier, files, passwords};

    // Declared after the engine, so the browser views are gone before their profile.
    Startup startup(platform);
    // If startup fails, the program exits with 1 before it listens for other starts.
    if (!startup.Main(commandLine.addresses))
        return 1;
    // Handed-over addresses are connected only after Main has succeeded, and before serve is
    // called.
    QObject::connect(&instance, &SingleInstance::handedOver, &app,
                     [&startup](const QList<QUrl> &addresses) { startup.OpenHandedOver(addresses); });
    instance.serve();
    return app.exec();
}

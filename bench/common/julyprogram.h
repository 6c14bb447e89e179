#pragma once

// The program as src/main.cpp wires it, but with a clock that says July, so that no upgrade
// reminder stops it before its window. Construct it after the QApplication.

#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/desktopfiles.h"
#include "platform/keychainvault.h"
#include "platform/desktopnotifier.h"
#include "platform/diskspace.h"
#include "platform/fluidsynthmci.h"
#include "platform/platform.h"
#include "platform/printsetup.h"
#include "platform/randomsource.h"
#include "platform/screenmetrics.h"
#include "platform/settingsstore.h"
#include "platform/webengine.h"
#include "platform/widgetmessagebox.h"
#include "shell/paths.h"
#include "shell/startup.h"

class JulyClock : public Clock
{
public:
    QDate today() const override { return QDate(QDate::currentDate().year(), 7, 1); }
};

// The sequencer is a template argument so that a benchmark can leave the music out of its
// figures with a scripted one.
template <typename Sequencer>
struct JulyProgramWith
{
    WebEngine engine{GetWindowsDir() + QStringLiteral("engine/")};
    WidgetMessageBox messages;
    JulyClock clock;
    SystemRandom random;
    QtScreenMetrics screen;
    QtSettingsStore settings;
    SystemBeep beep;
    Sequencer mci;
    QtDiskSpace disk;
    PrintDialogSetup printing;
    DBusNotifier notifier;
    QtDesktopFiles files;
    KeychainVault passwords;
    Platform platform{engine, messages, clock, random, screen, settings, beep,
                      mci, disk, printing, notifier, files, passwords};
    // Declared after the engine, so the browser views are gone before their profile.
    Startup startup{platform};
};

class DefaultSequencer : public FluidSynthMci
{
public:
    DefaultSequencer() : FluidSynthMci(DefaultSoundFont()) { }
};

using JulyProgram = JulyProgramWith<DefaultSequencer>;

/*
 * Gathers the program's platform facilities as references, so its logic takes one Platform and
 * each seam can be given another implementation. The struct owns none of them, so each must
 * outlive it.
 */
#pragma once

class Beep;
class BrowserEngine;
class Clock;
class DiskSpace;
class DesktopFiles;
class DesktopNotifier;
class MciInterface;
class PasswordVault;
class MessageBox;
class PrintSetup;
class RandomSource;
class ScreenMetrics;
class SettingsStore;

// The platform facilities the program's logic reaches through seams.
struct Platform
{
    BrowserEngine &browsers;
    MessageBox &messages;
    Clock &clock;
    RandomSource &random;
    ScreenMetrics &screen;
    SettingsStore &settings;
    Beep &beep;
    MciInterface &mci;
    DiskSpace &disk;
    PrintSetup &printing;
    DesktopNotifier &notifier;
    DesktopFiles &files;
    PasswordVault &passwords;
};

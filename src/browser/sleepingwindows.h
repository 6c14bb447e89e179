#pragma once

#include "browser/sleeppolicy.h"
#include "platform/download.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class BrowserWindowSet;
class SettingsStore;

// Puts the browser windows nobody looks at to sleep when SleepChangesDue says so, keeping
// since when each has been hidden. Nothing of it shows: a window wakes as it is shown.
class SleepingWindows : public QObject
{
    Q_OBJECT
public:
    // How often the windows' hidden times are looked at.
    static constexpr int CheckIntervalMs = 1000;

    // [Windows] LiveWindows and SleepAfterSeconds; a value that is no positive number keeps
    // its default.
    static SleepSettings ReadSettings(const SettingsStore &settings);

    SleepingWindows(BrowserWindowSet &windows, const SleepSettings &settings, QObject *parent = nullptr);

private:
    // A window became current; the one before it is hidden from now on.
    void windowShown(qint16 index);
    // A sleeping window woke while hidden: its hidden time starts again.
    void windowWoke(qint16 index);
    // Puts to sleep what is due now.
    void check();
    // A download of the window is held for the user's answer or runs.
    bool downloading(qint16 index);

    BrowserWindowSet &m_windows;
    SleepSettings m_settings;
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint16 m_shown = 0;
    QHash<qint16, qint64> m_hiddenSince;
    QHash<qint16, QList<QPointer<Download>>> m_downloads;
};

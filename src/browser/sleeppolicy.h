#pragma once

#include "platform/pagelifecycle.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// When background windows are put to sleep: a window hidden for SleepAfterSeconds is frozen,
// and discarded at ten times that, or at once while more than LiveWindows windows are live (not
// discarded: awake or frozen); the LiveWindows most recently shown are never discarded.
struct SleepSettings
{
    // Each window kept live costs its renderer, some 19 MiB, where a discarded one takes under
    // half a second to come back: with two, forty windows asleep stay well under one and a half
    // times the memory of one window, with three only just.
    static constexpr int DefaultLiveWindows = 2;
    static constexpr int DefaultSleepAfterSeconds = 300;
    // Hidden this many times SleepAfterSeconds, a window is discarded.
    static constexpr int DiscardFactor = 10;

    int LiveWindows = DefaultLiveWindows;
    int SleepAfterSeconds = DefaultSleepAfterSeconds;
};

// What the policy knows of one browser window.
struct WindowSleepRecord
{
    qint16 index = 0;
    // Since when the window has not been shown (milliseconds on a monotonic clock); none while
    // it is shown.
    std::optional<qint64> hiddenSinceMs;
    PageLifecycle state = PageLifecycle::Active;
    // It plays sound, has a dialog or a sign-in box open, downloads, loads, or holds unsent form
    // text: it is not put to sleep.
    bool keepAwake = false;
    // The engine could bring its page back whole from a discard.
    bool mayDiscard = true;
};

struct SleepChange
{
    qint16 index = 0;
    PageLifecycle state = PageLifecycle::Active;

    bool operator==(const SleepChange &) const = default;
};

// The windows to put to sleep now, longest hidden first. Waking is not decided here: a window
// wakes when it is shown, or when a page of another window turns to it.
std::vector<SleepChange> SleepChangesDue(const std::vector<WindowSleepRecord> &windows, qint64 nowMs,
                                         const SleepSettings &settings);

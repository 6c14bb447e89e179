#pragma once

#include "history/windowstate.h"

#include <QString>

#include <optional>

// How the program starts, from the window state the last run left.
struct StartChoice
{
    // The windows come back; otherwise the start page opens in one window.
    bool restore = false;
    // Restored starts in a row before this one that each ended unexpectedly and at once.
    int earlyEnds = 0;
    // What the status bar says about it; empty for nothing.
    QString message;
};

// Restored starts in a row that end unexpectedly this soon after they began make the next
// start a plain one, so that a page that brings the program down cannot do it at every start.
inline constexpr int EarlyEndSeconds = 60;
inline constexpr int EarlyEndsBeforePlainStart = 2;

StartChoice ChooseStart(const std::optional<WindowState> &previous, bool restoreAlways);

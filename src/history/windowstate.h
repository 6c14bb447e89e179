#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One lit position of a window's ring, as it is brought back.
struct SavedBulb
{
    qint16 position = 0;
    QString url;
    QString title;
    qint16 color = 0;
    qint16 side = 0;

    bool operator==(const SavedBulb &) const = default;
};

struct SavedWindow
{
    qint16 number = 0;
    // The page on screen.
    QString address;
    qint16 lastBulb = 0;
    QList<SavedBulb> bulbs;

    bool operator==(const SavedWindow &) const = default;
};

// The program's windows as the file beside the history keeps them, with what the next start
// needs to know of the run that wrote them.
struct WindowState
{
    // The run ended normally.
    bool clean = false;
    // The run's windows were brought back at its start.
    bool restored = false;
    // The run lasted long enough not to count as a start that ended at once.
    bool settled = false;
    // Restored starts in a row before this run that each ended unexpectedly and at once.
    int earlyEnds = 0;
    qint16 current = 0;
    QList<SavedWindow> windows;

    bool operator==(const WindowState &) const = default;
};

// A start brings back at most this many windows, the newest of the file.
inline constexpr qsizetype MaxRestoredWindows = 1000;

QByteArray EncodeWindowState(const WindowState &state);
// Nothing for a file that is not a whole, consistent window state: windows numbered 1 to n in
// order, the current one among them, bulbs at positions 1 or more with colours 1 to 5 and
// sides 0 to 3. Of more than MaxRestoredWindows windows only the last are decoded, numbered
// from 1, and droppedWindows (when given) says how many were left out; a current window among
// those left out gives way to the first one kept.
std::optional<WindowState> DecodeWindowState(const QByteArray &data, qsizetype *droppedWindows = nullptr);

#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

class RandomSource;

// The window's margins beside the browser area and its bulb strips, where the snow falls.
// Columns 1 to LeftMarginWidth form the left margin; the right one begins just after column
// RightMarginStart and is RightMarginWidth wide.
struct SnowMargins
{
    qint16 ClientHeight = 0;
    qint16 LeftMarginWidth = 0;
    qint16 RightMarginStart = 0;
    qint16 RightMarginWidth = 0;
    qint16 MarginsWidth = 0;
};

// Three flakes for every whole 32 columns of margin.
inline constexpr int SnowColumnWidth = 32;
inline constexpr int FlakesPerColumn = 3;
// A flake stays where it is in a tick when the integer part of its draw times 100 exceeds this,
// so it moves in 76 ticks of 100.
inline constexpr int FlakeMoveLimit = 75;
// The sideways shift of a start place or a move: -FlakeWobble to +FlakeWobble.
inline constexpr int FlakeWobble = 2;

qint16 SnowflakeCount(qint16 marginsWidth);

// A start place just above the top edge, in one of the two margins, for a flake this high.
// Draws three numbers: the column, its shift, the height's shift.
QPoint FlakeStartPlace(const SnowMargins &margins, int flakeHeight, RandomSource &random);

// Where a flake at this place goes in one tick, or nothing when it stays. Draws one number,
// and two more (sideways, then down) when it moves.
std::optional<QPoint> FlakeMove(QPoint place, RandomSource &random);

// True once a flake's top has sunk below the bottom edge, and it starts again at the top.
inline bool FlakeHasFallen(int top, const SnowMargins &margins)
{
    return top > margins.ClientHeight;
}

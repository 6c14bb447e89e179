/*
 * Draws the random steps of snowflakes in the window's side margins: how many fall, where each
 * starts, and how it moves each tick.
 */
#include "snow/flakesteps.h"

#include "platform/randomsource.h"

namespace {

// The integer part of a draw scaled to 0..range-1.
int drawBelow(RandomSource &random, int range)
{
    return static_cast<int>(random.next() * range);
}

int wobble(RandomSource &random)
{
    return drawBelow(random, 2 * FlakeWobble + 1) - FlakeWobble;
}

} // namespace

qint16 SnowflakeCount(qint16 marginsWidth)
{
    // Divides first: 100 columns give 100 / 32 = 3, times 3 = 9 flakes; under 32 columns give
    // none.
    return static_cast<qint16>(marginsWidth / SnowColumnWidth * FlakesPerColumn);
}

QPoint FlakeStartPlace(const SnowMargins &margins, int flakeHeight, RandomSource &random)
{
    // With LeftMarginWidth 40 and RightMarginStart 600, a draw of x = 45 becomes 605.
    int x = drawBelow(random, margins.MarginsWidth) + 1;
    // Columns past the left margin continue in the right one.
    if (x > margins.LeftMarginWidth)
        x = margins.RightMarginStart + (x - margins.LeftMarginWidth);
    x += wobble(random);
    const int y = -flakeHeight + wobble(random);
    return {x, y};
}

std::optional<QPoint> FlakeMove(QPoint place, RandomSource &random)
{
    if (drawBelow(random, 100) > FlakeMoveLimit)
        return std::nullopt;
    const int dx = wobble(random);
    // A moving flake always sinks 1 or 2.
    const int dy = drawBelow(random, 2) + 1;
    return place + QPoint(dx, dy);
}

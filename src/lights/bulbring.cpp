/*
 * Maps between points on the four bulb strips and ring positions, which run clockwise: the top
 * strip left to right, the right strip downward, the bottom strip right to left and the left strip
 * upward. PlaceBulbStrips lays the strips around a browser area and derives the ring that the two
 * mapping functions read.
 */
#include "lights/bulbring.h"

#include "widgets/rounding.h"

BulbRing RingForBrowserArea(qint16 browserWidth, qint16 browserHeight)
{
    // Truncating division drops leftover pixels, so a 640 x 488 area gives 40 positions across and
    // 30 down.
    return BulbRing::WithSides(qint16(browserWidth / BulbSize), qint16(browserHeight / BulbSize));
}

QPoint BulbCellOrigin(const BulbRing &ring, qint16 regionIndex, qint16 position)
{
    switch (regionIndex) {
    case 0:
        return {BulbSize * (position - 1), 0};
    case 1:
        return {0, BulbSize * (position - ring.gBulbsAcross - 1)};
    case 2:
        return {BulbSize * (ring.gBulbsAcross - (position - ring.gLastRightBulb)), 0};
    // Any region other than 0 to 2 is placed as the left strip.
    default:
        return {0, BulbSize * (ring.gBulbsDown - (position - ring.gLastBottomBulb))};
    }
}

qint16 RegionXYToBulbIndex(const BulbRing &ring, qint16 regionIndex, float x, float y)
{
    // Integer division truncates toward zero, as the cells are counted.
    const qint32 xi = RoundToInt32(x);
    const qint32 yi = RoundToInt32(y);
    switch (regionIndex) {
    case 0:
        return qint16(xi / BulbSize + 1);
    case 1:
        return qint16(ring.gBulbsAcross + yi / BulbSize + 1);
    case 2:
        // The bottom strip counts from its right end. For example, x from 0 to 15 gives
        // gLastRightBulb + gBulbsAcross.
        return qint16(ring.gLastRightBulb + (ring.gBulbsAcross - xi / BulbSize));
    case 3:
        return qint16(ring.gLastBottomBulb + (ring.gBulbsDown - yi / BulbSize));
    default:
        return 0;
    }
}

BulbStrips PlaceBulbStrips(const QRect &area)
{
    const int left = area.left();
    const int top = area.top();
    const int width = area.width();
    const int height = area.height();
    return {{QRect(left, top - BulbSize, width, BulbSize), QRect(left + width, top, BulbSize, height),
             QRect(left, top + height, width, BulbSize), QRect(left - BulbSize, top, BulbSize, height)},
            RingForBrowserArea(qint16(width), qint16(height))};
}

#include "lights/bulbring.h"

#include "widgets/rounding.h"

BulbRing BulbRing::ForBrowserArea(qint16 browserWidth, qint16 browserHeight)
{
    BulbRing ring;
    ring.gBulbsAcross = qint16(browserWidth / BulbSize);
    ring.gBulbsDown = qint16(browserHeight / BulbSize);
    ring.gBulbCount = qint16(2 * (ring.gBulbsAcross + ring.gBulbsDown));
    ring.gLastRightBulb = qint16(ring.gBulbsAcross + ring.gBulbsDown);
    ring.gLastBottomBulb = qint16(ring.gLastRightBulb + ring.gBulbsAcross);
    return ring;
}

qint16 BulbRing::BulbRegion(qint16 position) const
{
    if (position <= gBulbsAcross)
        return 0;
    if (position <= gLastRightBulb)
        return 1;
    if (position <= gLastBottomBulb)
        return 2;
    return 3;
}

QPoint BulbRing::BulbCellOrigin(qint16 regionIndex, qint16 position) const
{
    switch (regionIndex) {
    case 0:
        return {BulbSize * (position - 1), 0};
    case 1:
        return {0, BulbSize * (position - gBulbsAcross - 1)};
    case 2:
        return {BulbSize * (gBulbsAcross - (position - gLastRightBulb)), 0};
    default:
        return {0, BulbSize * (gBulbsDown - (position - gLastBottomBulb))};
    }
}

qint16 BulbRing::RegionXYToBulbIndex(qint16 regionIndex, float x, float y) const
{
    // Integer division truncates toward zero, as the cells are counted.
    const qint32 xi = RoundToInt32(x);
    const qint32 yi = RoundToInt32(y);
    switch (regionIndex) {
    case 0:
        return qint16(xi / BulbSize + 1);
    case 1:
        return qint16(gBulbsAcross + yi / BulbSize + 1);
    case 2:
        return qint16(gLastRightBulb + (gBulbsAcross - xi / BulbSize));
    case 3:
        return qint16(gLastBottomBulb + (gBulbsDown - yi / BulbSize));
    default:
        return 0;
    }
}

qint16 BulbRing::WrapBulbIndex(qint16 start, qint16 delta) const
{
    if (gBulbCount < 1)
        return 0; // an area too small for a single bulb has no positions to wrap into
    int v = start + delta;
    while (v > gBulbCount)
        v -= gBulbCount;
    while (v < 1)
        v += gBulbCount;
    return qint16(v);
}

BulbStrips PlaceBulbStrips(const QRect &area)
{
    const int left = area.left();
    const int top = area.top();
    const int width = area.width();
    const int height = area.height();
    return {{QRect(left, top - BulbSize, width, BulbSize), QRect(left + width, top, BulbSize, height),
             QRect(left, top + height, width, BulbSize), QRect(left - BulbSize, top, BulbSize, height)},
            BulbRing::ForBrowserArea(qint16(width), qint16(height))};
}

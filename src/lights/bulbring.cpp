#include "lights/bulbring.h"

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

/*
 * Turns the side lengths into strip boundaries, then maps positions to strips and wraps moves
 * around the ring.
 */
#include "browser/historyring.h"

BulbRing BulbRing::WithSides(qint16 across, qint16 down)
{
    BulbRing ring;
    ring.gBulbsAcross = across;
    ring.gBulbsDown = down;
    // With 10 across and 4 down there are 28 positions: top 1..10, right 11..14, bottom 15..24,
    // left 25..28.
    ring.gBulbCount = qint16(2 * (across + down));
    ring.gLastRightBulb = qint16(across + down);
    ring.gLastBottomBulb = qint16(ring.gLastRightBulb + across);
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
    // The loops take a delta of any size: with 28 positions, 27+3 gives 2 and 1-1 gives 28.
    while (v > gBulbCount)
        v -= gBulbCount;
    while (v < 1)
        v += gBulbCount;
    return qint16(v);
}

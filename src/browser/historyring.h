#pragma once

#include <QtGlobal>

// The size of every window's history ring, fixed once the browser area is laid out. Positions
// 1..gBulbCount run clockwise from the top-left corner: top strip left to right, right strip
// top to bottom, bottom strip right to left, left strip bottom to top.
struct BulbRing
{
    qint16 gBulbsAcross = 0;
    qint16 gBulbsDown = 0;
    qint16 gLastRightBulb = 0;
    qint16 gLastBottomBulb = 0;
    qint16 gBulbCount = 0;

    // A ring of so many positions along the top and bottom strips, and so many down the sides.
    static BulbRing WithSides(qint16 across, qint16 down);

    // The strip of a position: 0 top, 1 right, 2 bottom, 3 left.
    qint16 BulbRegion(qint16 position) const;
    // Start + Delta wrapped into 1..gBulbCount; 0 when the ring has no positions.
    qint16 WrapBulbIndex(qint16 start, qint16 delta) const;
    bool holds(qint16 position) const { return position >= 1 && position <= gBulbCount; }
};

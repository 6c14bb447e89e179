#pragma once

#include <QtGlobal>

// One bulb cell, and the thickness of a strip; the browser area is a whole number of cells wide
// and high.
inline constexpr int BulbSize = 16;

// The size of every window's bulb ring, fixed once the browser area is laid out. Positions
// 1..gBulbCount run clockwise from the top-left corner: top strip left to right, right strip
// top to bottom, bottom strip right to left, left strip bottom to top.
struct BulbRing
{
    qint16 gBulbsAcross = 0;
    qint16 gBulbsDown = 0;
    qint16 gLastRightBulb = 0;
    qint16 gLastBottomBulb = 0;
    qint16 gBulbCount = 0;

    static BulbRing ForBrowserArea(qint16 browserWidth, qint16 browserHeight);

    // The strip of a position: 0 top, 1 right, 2 bottom, 3 left.
    qint16 BulbRegion(qint16 position) const;
    // Start + Delta wrapped into 1..gBulbCount.
    qint16 WrapBulbIndex(qint16 start, qint16 delta) const;
};

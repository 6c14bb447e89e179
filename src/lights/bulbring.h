#pragma once

#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <array>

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
    // The top-left corner of a position's cell, in pixels of its strip.
    QPoint BulbCellOrigin(qint16 regionIndex, qint16 position) const;
    // The position whose cell holds a point of a strip (0 for no strip). Only the coordinate
    // along the strip counts; points beyond the strip's ends give positions beyond its range.
    qint16 RegionXYToBulbIndex(qint16 regionIndex, float x, float y) const;
    // Start + Delta wrapped into 1..gBulbCount; 0 when the ring has no positions.
    qint16 WrapBulbIndex(qint16 start, qint16 delta) const;
    bool holds(qint16 position) const { return position >= 1 && position <= gBulbCount; }
};

// The four strips, 0 top, 1 right, 2 bottom, 3 left, hug the browser area from outside, one
// bulb thick; the corner squares between them belong to none. The ring follows from the area.
struct BulbStrips
{
    std::array<QRect, 4> RegionBulbs;
    BulbRing ring;
};

BulbStrips PlaceBulbStrips(const QRect &browserArea);

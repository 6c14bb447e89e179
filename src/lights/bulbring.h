#pragma once

#include "browser/historyring.h"

#include <QPoint>
#include <QRect>

#include <array>

// One bulb cell, and the thickness of a strip; the browser area is a whole number of cells wide
// and high.
inline constexpr int BulbSize = 16;

// The ring of a browser area of so many pixels: one position per whole cell along each side.
BulbRing RingForBrowserArea(qint16 browserWidth, qint16 browserHeight);
// The top-left corner of a position's cell, in pixels of its strip.
QPoint BulbCellOrigin(const BulbRing &ring, qint16 regionIndex, qint16 position);
// The position whose cell holds a point of a strip (0 for no strip). Only the coordinate along
// the strip counts; points beyond the strip's ends give positions beyond its range.
qint16 RegionXYToBulbIndex(const BulbRing &ring, qint16 regionIndex, float x, float y);

// The four strips, 0 top, 1 right, 2 bottom, 3 left, hug the browser area from outside, one
// bulb thick; the corner squares between them belong to none. The ring follows from the area.
struct BulbStrips
{
    std::array<QRect, 4> RegionBulbs;
    BulbRing ring;
};

BulbStrips PlaceBulbStrips(const QRect &browserArea);

#pragma once

#include <QtGlobal>

#include <array>

// A part of the window where nothing dragged may be dropped, in window pixels, all four bounds
// inclusive.
struct NoDropRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    bool operator==(const NoDropRect &) const = default;
};

using NoDropRects = std::array<NoDropRect, 4>;

// True when the point lies in one of the rectangles, edges included.
bool IsInBadDropRect(const NoDropRects &rects, qint16 x, qint16 y);

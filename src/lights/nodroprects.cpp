/*
 * Tests the point against each rectangle in turn and stops at the first hit.
 */
#include "lights/nodroprects.h"

bool IsInBadDropRect(const NoDropRects &rects, qint16 x, qint16 y)
{
    for (const NoDropRect &r : rects) {
        if (r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom)
            return true;
    }
    return false;
}

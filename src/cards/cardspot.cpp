/*
 * Scans each margin in turn, row by row from its top-left corner and in steps of one card, for the
 * first card-sized square inside the margin that overlaps no taken rectangle and whose centre is
 * outside the no-drop rectangles, and returns that centre.
 */
#include "cards/cardspot.h"

#include <algorithm>

std::optional<QPoint> FirstFreeCardSpot(const QList<QRect> &margins, const QList<QRect> &taken,
                                        const NoDropRects &noDropRects, int cardSize)
{
    for (const QRect &margin : margins) {
        // QRect's bottom() is top() + height() - 1, so a card ending on the margin's last row
        // still fits: with cardSize 32 and a margin from 0 to 63, tops 0 and 32 are tried.
        for (int top = margin.top(); top + cardSize - 1 <= margin.bottom(); top += cardSize) {
            for (int left = margin.left(); left + cardSize - 1 <= margin.right(); left += cardSize) {
                const QRect card(left, top, cardSize, cardSize);
                const QPoint centre(left + cardSize / 2, top + cardSize / 2);
                if (IsInBadDropRect(noDropRects, qint16(centre.x()), qint16(centre.y())))
                    continue;
                if (std::none_of(taken.cbegin(), taken.cend(),
                                 [&card](const QRect &other) { return other.intersects(card); }))
                    return centre;
            }
        }
    }
    return std::nullopt;
}

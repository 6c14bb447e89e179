#pragma once

#include "lights/nodroprects.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// Where a card made without a drop lies: the first place, row by row down each margin in turn
// and in steps of a card, where the card lies wholly inside the margin, overlaps nothing taken,
// and its centre is a point a drop is allowed on. The card's centre, or nothing when every
// place is taken.
std::optional<QPoint> FirstFreeCardSpot(const QList<QRect> &margins, const QList<QRect> &taken,
                                        const NoDropRects &noDropRects, int cardSize);

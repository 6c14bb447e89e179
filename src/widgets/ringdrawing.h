#pragma once

class QColor;
class QPainter;
class QRect;

// The keyboard's ring, as the bulbs, the cards and the windowed controls show it: a coloured
// band with a dark edge outside it, so it shows on light ground as well as on dark.
namespace RingDrawing {

inline constexpr int Edge = 1;
inline constexpr int Thickness = 2;
// How far the ring lies outside what it surrounds.
inline constexpr int Margin = Edge + Thickness;

// Draws the ring filling outer: the dark edge along its border, the band inside the edge.
void Draw(QPainter &painter, const QRect &outer, const QColor &color);

} // namespace RingDrawing

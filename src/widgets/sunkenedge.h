#pragma once

class QPainter;
class QRect;

// The sunken three-dimensional edge of the status bar and the address box, two pixels on every
// side: dark grey and black on the top and left, light grey and white on the bottom and right.
namespace SunkenEdge {

inline constexpr int Width = 2;

// Draws the edge along the inside of rect.
void Draw(QPainter &painter, const QRect &rect);

} // namespace SunkenEdge

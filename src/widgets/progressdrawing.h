#pragma once

class QPainter;
class QRect;

// How far something got, drawn in the panels' look: a sunken green trough with a gold band
// filling it from the left. Unknown progress shows as gold and green stripes, a candy cane.
namespace ProgressDrawing {

// percent from 0 to 100, or -1 while how far is not known.
void Draw(QPainter &painter, const QRect &rect, int percent);

} // namespace ProgressDrawing

#pragma once

#include <QImage>
#include <QRect>

class FormMain;

// What the strips of a laid-out window show, cell by cell, worked out independently of the
// drawing code: a bulb is the saved background wherever its mask is white and the colour sheet
// wherever it is black.
namespace BulbCells {

// shown() for a cell that holds the bare window background, and for anything else.
constexpr int Background = -1;
constexpr int Unknown = -2;

// A position's cell in window coordinates (logical pixels).
QRect cellRect(FormMain &form, qint16 position);
// The picture of sheet cell n drawn at a position, in device pixels (16 x 16 at ratio 1).
QImage composed(FormMain &form, qint16 position, int n);
// The sheet cell whose bulb the strip shows at a position, or Background, or Unknown.
int shown(FormMain &form, qint16 position);
// 'L' lit, 'D' dark, '.' bare background, '?' anything else, for positions 1 to count.
QString lamps(FormMain &form, int count);

} // namespace BulbCells

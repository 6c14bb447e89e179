#pragma once

#include <QImage>

// The bulb sprite sheets: a colour sheet and its two-colour mask, 40 cells of 16 x 16 logical
// pixels side by side. Cells run by colour (1 to 5), then by strip (top, right, bottom, left),
// then by lamp state (dark, lit).
struct BulbSheets
{
    QImage colours; // 32-bit RGB
    QImage masks;   // two colours: black the bulb, white transparent
};

// Draws both sheets pixel by pixel at a device pixel ratio, each cell round(16 x ratio) device
// pixels square and carrying the ratio. The glass keeps its exact colour everywhere: no smoothing
// ever mixes it with a neighbour, so the raster operations compose it exactly. Finer ratios get
// finer detail (smoother curves, a thinner outline, a softer highlight), not bigger pixels.
BulbSheets DrawBulbSheets(qreal ratio);

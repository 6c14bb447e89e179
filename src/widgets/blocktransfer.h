#pragma once

#include <QtGlobal>

class QImage;

// How a block transfer combines each source pixel S with the destination pixel D beneath it.
// The values are the raster codes the transfer is known by.
enum RasterOp : quint32 {
    SRCCOPY = 13369376,  // S
    SRCINVERT = 6684742, // S xor D
    SRCAND = 8913094,    // S and D
};

// Copies a w x h block of src at (xs, ys) onto dest at (xd, yd), combining the colour bits of
// every device pixel exactly (a black pixel is all bits 0, a white one all bits 1). Positions and
// sizes are logical pixels, which each image turns into its own device pixels by its device pixel
// ratio (to the nearest): at ratio 2 a 16 x 16 block is 32 x 32 pixels, each combined as at
// ratio 1. Both images are meant to carry the same ratio. The destination becomes a 32-bit RGB
// image if it is not one; whatever of the block lies outside either image is left out. Source
// and destination may be the same image.
void BitBlt(QImage &dest, int xd, int yd, int w, int h, const QImage &src, int xs, int ys, RasterOp rop);

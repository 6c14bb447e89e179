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
// every pixel exactly (a black pixel is all bits 0, a white one all bits 1). The destination
// becomes a 32-bit RGB image if it is not one; whatever of the block lies outside either image is
// left out. Source and destination may be the same image.
void BitBlt(QImage &dest, int xd, int yd, int w, int h, const QImage &src, int xs, int ys, RasterOp rop);

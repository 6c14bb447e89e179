#include "widgets/blocktransfer.h"

#include "widgets/rounding.h"

#include <QImage>

#include <algorithm>

namespace {

// The colour bits of a 32-bit RGB pixel; the top byte stays opaque.
constexpr quint32 ColourBits = 0x00ffffff;
constexpr quint32 Opaque = 0xff000000;

template<typename Combine>
void transferRows(QImage &dest, int xd, int yd, int w, int h, const QImage &src, int xs, int ys, Combine combine)
{
    for (int row = 0; row < h; ++row) {
        const auto *s = reinterpret_cast<const quint32 *>(src.constScanLine(ys + row)) + xs;
        auto *d = reinterpret_cast<quint32 *>(dest.scanLine(yd + row)) + xd;
        for (int i = 0; i < w; ++i)
            d[i] = (combine(s[i], d[i]) & ColourBits) | Opaque;
    }
}

} // namespace

void BitBlt(QImage &dest, int xd, int yd, int w, int h, const QImage &src, int xs, int ys, RasterOp rop)
{
    if (dest.format() != QImage::Format_RGB32)
        dest.convertTo(QImage::Format_RGB32);

    // From here on, device pixels. The block has one size in both images, taken from the
    // destination's ratio.
    const qreal ratio = dest.devicePixelRatio();
    xd = DevicePixels(xd, ratio);
    yd = DevicePixels(yd, ratio);
    w = DevicePixels(w, ratio);
    h = DevicePixels(h, ratio);
    xs = DevicePixels(xs, src.devicePixelRatio());
    ys = DevicePixels(ys, src.devicePixelRatio());

    // Clip the block to both images, moving its source and destination corners together.
    const int left = std::max({0, -xs, -xd});
    const int top = std::max({0, -ys, -yd});
    const int right = std::min({w, src.width() - xs, dest.width() - xd});
    const int bottom = std::min({h, src.height() - ys, dest.height() - yd});
    if (left >= right || top >= bottom)
        return;
    xs += left;
    xd += left;
    ys += top;
    yd += top;
    w = right - left;
    h = bottom - top;

    // A block moved within one image must not read pixels it has already written; a source in
    // another format is read through a 32-bit copy.
    QImage ownCopy;
    const QImage *from = &src;
    if (&src == &dest || src.format() != QImage::Format_RGB32) {
        ownCopy = src.copy(xs, ys, w, h).convertToFormat(QImage::Format_RGB32);
        from = &ownCopy;
        xs = 0;
        ys = 0;
    }

    switch (rop) {
    case SRCCOPY:
        transferRows(dest, xd, yd, w, h, *from, xs, ys, [](quint32 s, quint32) { return s; });
        break;
    case SRCINVERT:
        transferRows(dest, xd, yd, w, h, *from, xs, ys, [](quint32 s, quint32 d) { return s ^ d; });
        break;
    case SRCAND:
        transferRows(dest, xd, yd, w, h, *from, xs, ys, [](quint32 s, quint32 d) { return s & d; });
        break;
    }
}

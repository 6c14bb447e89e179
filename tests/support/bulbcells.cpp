/*
 * Test helpers that read back which bulb each ring position shows. place maps a position to its
 * strip and its cell's origin in that strip. shown copies that cell's device pixels from the
 * strip. It compares them first with the window surface's background at the same place, then with
 * each sheet cell composed over that background. lamps turns positions 1 to count into a string of
 * letters.
 */
#include "bulbcells.h"

#include "lights/bulbring.h"
#include "widgets/picturebox.h"
#include "widgets/rounding.h"
#include "window/formmain.h"

namespace BulbCells {

namespace {

// shown tries sheet cells 0 to 39.
constexpr int SheetCells = 40;

struct Place
{
    qint16 region;
    QPoint origin; // in the strip
};

Place place(FormMain &form, qint16 position)
{
    const BulbRing &ring = form.bulbRing();
    const qint16 r = ring.BulbRegion(position);
    return {r, BulbCellOrigin(ring, r, position)};
}

// The device pixels of a logical rectangle of an image.
QRect devicePixels(const QImage &image, const QRect &logical)
{
    const qreal ratio = image.devicePixelRatio();
    return QRect(DevicePixels(logical.x(), ratio), DevicePixels(logical.y(), ratio),
                 DevicePixels(logical.width(), ratio), DevicePixels(logical.height(), ratio));
}

QImage backgroundCell(FormMain &form, qint16 position)
{
    // The surface is in window coordinates, so the cell's window rectangle selects the background
    // behind it.
    return form.surface().copy(devicePixels(form.surface(), cellRect(form, position)));
}

} // namespace

QRect cellRect(FormMain &form, qint16 position)
{
    const Place p = place(form, position);
    return QRect(form.RegionBulbs[p.region]->pos() + p.origin, QSize(BulbSize, BulbSize));
}

QImage composed(FormMain &form, qint16 position, int n)
{
    const QImage background = backgroundCell(form, position);
    const QImage &colours = form.PicBulbColorArray->surface();
    const QImage &masks = form.PicBulbMaskArray->surface();
    const int side = background.width();
    QImage cell(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Sheet cells lie side by side: with side 16, cell 3 occupies columns 48 to 63 of both
            // sheets.
            const int sx = n * side + x;
            // A pure white mask pixel lets the background through; any other mask value takes the
            // colour sheet's pixel.
            const bool transparent = masks.pixel(sx, y) == qRgb(255, 255, 255);
            cell.setPixel(x, y, transparent ? background.pixel(x, y) : colours.pixel(sx, y));
        }
    }
    return cell;
}

int shown(FormMain &form, qint16 position)
{
    const Place p = place(form, position);
    const QImage &strip = form.RegionBulbs[p.region]->surface();
    const QImage cell = strip.copy(devicePixels(strip, QRect(p.origin, QSize(BulbSize, BulbSize))));
    // The background is checked first, so a cell matching the bare background is reported as
    // Background even if some composed cell matches too.
    if (cell == backgroundCell(form, position))
        return Background;
    for (int n = 0; n < SheetCells; ++n) {
        if (cell == composed(form, position, n))
            return n;
    }
    return Unknown;
}

QString lamps(FormMain &form, int count)
{
    QString result;
    for (qint16 k = 1; k <= count; ++k) {
        const int n = shown(form, k);
        if (n == Background)
            result += QLatin1Char('.');
        else if (n == Unknown)
            result += QLatin1Char('?');
        else
            result += n % 2 ? QLatin1Char('L') : QLatin1Char('D');
    }
    return result;
}

} // namespace BulbCells

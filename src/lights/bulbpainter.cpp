/*
 * Draws the current window's bulbs onto the four strips from a colour sprite sheet and a mask
 * sprite sheet. CaptureBulbBackgrounds must run before DrawBulb, because DrawBulb reads the saved
 * backgrounds. DrawBulb reads the current window's bulb at a position and finds its strip and cell
 * through BulbRing. It then either composes the sprite over the saved background or restores the
 * bare background.
 */
#include "lights/bulbpainter.h"

#include "browser/browserwindowset.h"
#include "lights/bulbring.h"
#include "widgets/blocktransfer.h"
#include "widgets/picturebox.h"

namespace {

constexpr int CellsPerColor = 8;
constexpr int CellsPerStrip = 2;

} // namespace

qint16 BulbSpriteCell(qint16 regionIndex, const BulbLink &link)
{
    // Two states per strip and four strips make eight cells per colour. With Color 2, strip 1 and
    // State 2, the cell is 1*8 + 1*2 + 1 = 11, found at x = 11 * BulbSize in each sheet.
    return qint16((link.Color - 1) * CellsPerColor + regionIndex * CellsPerStrip + (link.State - 1));
}

BulbPainter::BulbPainter(Surfaces surfaces, const BrowserWindowSet &windows, const BulbRing &ring,
                         QObject *parent)
    : QObject(parent), m_surfaces(surfaces), m_windows(windows), m_ring(ring)
{
}

void BulbPainter::CaptureBulbBackgrounds()
{
    QList<PictureBox *> &stores = m_surfaces.PicBulbBackground;
    const PictureBox &design = *stores.first();
    // Element 0 is the pattern for the missing stores: each new store copies its geometry, parent
    // and pixel ratio, and stays hidden.
    while (stores.size() < 4) {
        auto *store = new PictureBox(QStringLiteral("PicBulbBackground(%1)").arg(stores.size()), design.geometry(),
                                     design.parentWidget());
        store->hide();
        store->setPixelRatio(design.pixelRatio());
        stores.append(store);
    }

    for (int r = 0; r < 4; ++r) {
        PictureBox &store = *stores[r];
        PictureBox &strip = *m_surfaces.RegionBulbs[r];
        if (r != 0)
            store.setPicture(stores[0]->surface());
        const QRect area = strip.geometry();
        store.setGeometry(area);
        // The same form area goes into the store and onto the strip, so every strip starts as bare
        // background.
        BitBlt(store.surface(), 0, 0, area.width(), area.height(), m_surfaces.form, area.x(), area.y(), SRCCOPY);
        BitBlt(strip.surface(), 0, 0, area.width(), area.height(), m_surfaces.form, area.x(), area.y(), SRCCOPY);
    }
}

void BulbPainter::DrawBulb(qint16 position)
{
    const qint16 r = m_ring.BulbRegion(position);
    const QPoint at = BulbCellOrigin(m_ring, r, position);
    PictureBox &strip = *m_surfaces.RegionBulbs[r];
    const QImage &background = m_surfaces.PicBulbBackground[r]->surface();
    const BulbLink &link = m_windows.gBrowserWindows(m_windows.gCurBrowser()).Bulb(position);

    if (link.InUse) {
        // ((B xor C) and M) xor C: the background where the mask is white, the colour picture
        // where it is black, with no black surround needed in the colour sheet.
        const int sx = BulbSize * BulbSpriteCell(r, link);
        const QImage &colors = m_surfaces.PicBulbColorArray.surface();
        const QImage &masks = m_surfaces.PicBulbMaskArray.surface();
        QImage &cell = m_surfaces.PicTempBulb.surface();
        // Traced per bit: where M is 1, the steps give (B^C)^C = B, and where M is 0, they give
        // 0^C = C.
        BitBlt(cell, 0, 0, BulbSize, BulbSize, background, at.x(), at.y(), SRCCOPY);
        BitBlt(cell, 0, 0, BulbSize, BulbSize, colors, sx, 0, SRCINVERT);
        BitBlt(cell, 0, 0, BulbSize, BulbSize, masks, sx, 0, SRCAND);
        BitBlt(cell, 0, 0, BulbSize, BulbSize, colors, sx, 0, SRCINVERT);
        BitBlt(strip.surface(), at.x(), at.y(), BulbSize, BulbSize, cell, 0, 0, SRCCOPY);
    } else {
        // An unused position gets the saved background copied back, erasing whatever bulb was
        // drawn there.
        BitBlt(strip.surface(), at.x(), at.y(), BulbSize, BulbSize, background, at.x(), at.y(), SRCCOPY);
    }
    strip.update(QRect(at, QSize(BulbSize, BulbSize)));
}

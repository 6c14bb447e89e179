/*
 * Draws the sign of an unsaved card onto a copy of a design: a red disc with a white rim in the
 * top-right corner, holding a white bar above a white square.
 */
#include "cards/unsavedmark.h"

#include <QPainter>

#include <algorithm>

namespace {

// Parts of the card's side: the disc covers about a third of it.
constexpr qreal DiscShare = 0.4;

} // namespace

QPixmap UnsavedCardPicture(const QPixmap &design)
{
    QPixmap marked = design;
    if (marked.isNull())
        return marked;
    QPainter painter(&marked);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = design.deviceIndependentSize();
    // Sizes are in device-independent pixels, so the mark keeps its place on high-DPI pixmaps; for
    // a 32-pixel design, side is 12.8.
    const qreal side = std::min(size.width(), size.height()) * DiscShare;
    const QRectF disc(size.width() - side, 0, side, side);
    painter.setPen(QPen(Qt::white, side / 10));
    painter.setBrush(QColor(0xc6, 0x28, 0x28));
    // The pen is a tenth of side wide, and half of it falls outside the ellipse, so an inset of a
    // twentieth of side keeps the whole rim inside the pixmap.
    painter.drawEllipse(disc.adjusted(side / 20, side / 20, -side / 20, -side / 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal bar = side / 7;
    const qreal x = disc.center().x() - bar / 2;
    painter.drawRect(QRectF(x, disc.top() + side * 0.22, bar, side * 0.36));
    painter.drawRect(QRectF(x, disc.top() + side * 0.66, bar, bar));
    return marked;
}

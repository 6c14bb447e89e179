/*
 * Fills the rect with the field colour, puts gold inside the sunken edge, then draws the edge over
 * the rim.
 */
#include "widgets/progressdrawing.h"

#include "widgets/festivelook.h"
#include "widgets/sunkenedge.h"

#include <QPainter>
#include <QPainterPath>

void ProgressDrawing::Draw(QPainter &painter, const QRect &rect, int percent)
{
    painter.save();
    painter.fillRect(rect, FestiveLook::Field);
    const QRect inside = rect.adjusted(SunkenEdge::Width, SunkenEdge::Width, -SunkenEdge::Width, -SunkenEdge::Width);
    if (percent >= 0) {
        QRect done = inside;
        // An integer share of the inside width, with anything above 100 counted as 100: 30 on 200
        // pixels gives 60.
        done.setWidth(inside.width() * qMin(percent, 100) / 100);
        painter.fillRect(done, FestiveLook::Gold);
    } else {
        painter.setClipRect(inside);
        painter.setRenderHint(QPainter::Antialiasing);
        // Stripes are as wide as the inside is tall but at least 4 pixels, with a green gap of the
        // same width between them.
        const int stripe = qMax(4, inside.height());
        QPainterPath stripes;
        // Each stripe leans right by one height from bottom to top, so starting one height to the
        // left leaves no gap at the left edge.
        for (int x = inside.left() - inside.height(); x < inside.right(); x += 2 * stripe) {
            stripes.moveTo(x, inside.bottom() + 1);
            stripes.lineTo(x + stripe, inside.bottom() + 1);
            stripes.lineTo(x + stripe + inside.height(), inside.top());
            stripes.lineTo(x + inside.height(), inside.top());
            stripes.closeSubpath();
        }
        painter.fillPath(stripes, FestiveLook::Gold);
        painter.setClipping(false);
    }
    SunkenEdge::Draw(painter, rect);
    painter.restore();
}

/*
 * Draws the ring as nested one-pixel outlines: black along the border, then the colour one and two
 * pixels in, as Edge and Thickness give.
 */
#include "widgets/ringdrawing.h"

#include <QPainter>

void RingDrawing::Draw(QPainter &painter, const QRect &outer, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect edge = outer.adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(edge);
    painter.setPen(QPen(color, 1));
    for (int band = Edge; band < Edge + Thickness; ++band)
        painter.drawRect(edge.adjusted(band, band, -band, -band));
    painter.restore();
}

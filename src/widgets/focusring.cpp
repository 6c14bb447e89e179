/*
 * Draws a ring as a light control on the host's surface. surround sizes the ring around a
 * rectangle and shows it, and paint draws it in its own geometry. FocusMark shares the static
 * draw.
 */
#include "widgets/focusring.h"

#include <QPainter>

FocusRing::FocusRing(const QString &name, const QColor &color, QObject *parent)
    : LightControl(name, QRect(), parent), m_color(color)
{
    // It starts hidden, and disabled so that clicks pass through it.
    setVisible(false);
    setEnabled(false);
}

void FocusRing::surround(const QRect &area, const QRect &bounds)
{
    const int margin = Edge + Thickness;
    const QRect ring = area.marginsAdded(QMargins(margin, margin, margin, margin));
    // A null bounds means no clipping; otherwise the ring is cut to bounds.
    setGeometry(bounds.isNull() ? ring : ring & bounds);
    show();
}

void FocusRing::paint(QPainter &painter) const
{
    draw(painter, geometry(), m_color);
}

void FocusRing::draw(QPainter &painter, const QRect &outer, const QColor &color)
{
    // The dark edge keeps the band visible on light ground as well as on dark.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A 1-pixel rectangle drawn without antialiasing covers one pixel more than its width and
    // height, so the shrink keeps it inside outer.
    const QRect edge = outer.adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(edge);
    painter.setPen(QPen(color, 1));
    // With Edge 1 and Thickness 2, bands sit at insets 1 and 2, just inside the black line.
    for (int band = Edge; band < Edge + Thickness; ++band)
        painter.drawRect(edge.adjusted(band, band, -band, -band));
    painter.restore();
}

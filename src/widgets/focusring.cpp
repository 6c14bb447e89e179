#include "widgets/focusring.h"

#include <QPainter>

FocusRing::FocusRing(const QString &name, const QColor &color, QObject *parent)
    : LightControl(name, QRect(), parent), m_color(color)
{
    setVisible(false);
    setEnabled(false);
}

void FocusRing::surround(const QRect &area)
{
    const int margin = Gap + Thickness;
    setGeometry(area.marginsAdded(QMargins(margin, margin, margin, margin)));
    show();
}

void FocusRing::paint(QPainter &painter) const
{
    // A dark edge on both sides of the coloured band keeps it visible on light and dark ground.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect outer = geometry().adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer);
    painter.setPen(QPen(m_color, 1));
    for (int band = 1; band <= Thickness; ++band)
        painter.drawRect(outer.adjusted(band, band, -band, -band));
    painter.restore();
}

#include "widgets/focusring.h"

#include <QPainter>

FocusRing::FocusRing(const QString &name, const QColor &color, QObject *parent)
    : LightControl(name, QRect(), parent), m_color(color)
{
    setVisible(false);
    setEnabled(false);
}

void FocusRing::surround(const QRect &area, const QRect &bounds)
{
    const int margin = Edge + Thickness;
    const QRect ring = area.marginsAdded(QMargins(margin, margin, margin, margin));
    setGeometry(bounds.isNull() ? ring : ring & bounds);
    show();
}

void FocusRing::paint(QPainter &painter) const
{
    RingDrawing::Draw(painter, geometry(), m_color);
}

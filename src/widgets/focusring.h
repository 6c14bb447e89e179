#pragma once

#include "widgets/lightcontrol.h"

#include <QColor>

// The keyboard's place on a drawn control: a ring drawn around the control's area on the same
// surface, so only the ring's own area repaints as it moves. It lets the mouse through.
class FocusRing : public LightControl
{
    Q_OBJECT
public:
    // The ring is a coloured band this thick with a dark edge outside it, lying just outside the
    // area it surrounds.
    static constexpr int Edge = 1;
    static constexpr int Thickness = 2;

    FocusRing(const QString &name, const QColor &color, QObject *parent = nullptr);

    // Shows the ring around an area of its surface. Where the ring would leave the surface's
    // bounds it lies inside them, over the area's edge, so that all four sides show.
    void surround(const QRect &area, const QRect &bounds = QRect());
    void paint(QPainter &painter) const override;
    // The ring filling outer: the dark edge along its border, the band inside the edge.
    static void draw(QPainter &painter, const QRect &outer, const QColor &color);

private:
    QColor m_color;
};

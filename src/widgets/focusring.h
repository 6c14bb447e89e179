#pragma once

#include "widgets/lightcontrol.h"

#include <QColor>

// The keyboard's place on a drawn control: a ring drawn around the control's area on the same
// surface, so only the ring's own area repaints as it moves. It lets the mouse through.
class FocusRing : public LightControl
{
    Q_OBJECT
public:
    // How far the ring lies outside the area it surrounds, and how thick it is.
    static constexpr int Gap = 1;
    static constexpr int Thickness = 2;

    FocusRing(const QString &name, const QColor &color, QObject *parent = nullptr);

    // Shows the ring around an area of its surface.
    void surround(const QRect &area);
    void paint(QPainter &painter) const override;

private:
    QColor m_color;
};

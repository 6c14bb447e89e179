#pragma once

#include "widgets/rounding.h"

#include <QPoint>

// A point given relative to a control, as a point of the window that holds it: the control's
// left and top plus the point, each to the nearest whole pixel.
inline QPoint ControlPointToForm(QPoint controlTopLeft, double x, double y)
{
    return {RoundToInt16(controlTopLeft.x() + x), RoundToInt16(controlTopLeft.y() + y)};
}

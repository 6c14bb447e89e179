#pragma once

#include <QSize>
#include <QtGlobal>

#include <cmath>

// Fractions become integers by rounding to the nearest one, an exact half going to the even
// neighbour (what std::nearbyint does in the default rounding mode).
inline qint16 RoundToInt16(double value)
{
    return static_cast<qint16>(std::nearbyint(value));
}

inline qint32 RoundToInt32(double value)
{
    return static_cast<qint32>(std::nearbyint(value));
}

// Logical pixels as device pixels at a device pixel ratio, to the nearest (an exact half away
// from zero): every picture and persistent image of the window measures its pixels this way.
inline int DevicePixels(double logical, qreal ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}

inline QSize DevicePixels(QSize logical, qreal ratio)
{
    return {DevicePixels(logical.width(), ratio), DevicePixels(logical.height(), ratio)};
}

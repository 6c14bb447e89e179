#pragma once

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

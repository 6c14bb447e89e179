#pragma once

#include <QList>

#include <algorithm>

// The value below which a share p (0 to 1) of the values lie.
inline double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, qsizetype(p * (values.size() - 1) + 0.5)));
}

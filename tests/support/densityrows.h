#pragma once

#include <QTest>

// A data table's rows for every density the window draws at: those the build draws its pictures
// for, and a fractional one drawn at start-up.
inline void DensityRows()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
    QTest::newRow("1.5x") << 1.5;
}

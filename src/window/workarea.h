#pragma once

#include <QtGlobal>

class ScreenMetrics;

struct WorkArea
{
    qint16 Left = 0;
    qint16 Top = 0;
    qint16 Width = 0;
    qint16 Height = 0;
};

// The desktop work area in pixels; false when the platform gave none and the whole screen is used.
bool GetWorkArea(const ScreenMetrics &screen, WorkArea &area);

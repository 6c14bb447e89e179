#pragma once

#include <QString>

class ScreenMetrics;

// Set once at start-up and only read afterwards.
struct StartupGlobals
{
    qint16 gTwipsPerPixelX = 15;
    qint16 gTwipsPerPixelY = 15;
    QString gSitesFilePath;
};

inline constexpr int TwipsPerInch = 1440;

qint16 TwipsPerPixel(double logicalDpi);
StartupGlobals InitGlobals(const ScreenMetrics &screen);

/*
 * Fills the start-up values once, from the screen's logical DPI and the user files folder.
 */
#include "shell/startupglobals.h"

#include "platform/screenmetrics.h"
#include "shell/paths.h"
#include "widgets/rounding.h"

qint16 TwipsPerPixel(double logicalDpi)
{
    // At 96 DPI: 1440 / 96 = 15 twips per pixel; at 120 DPI, 12.
    return RoundToInt16(TwipsPerInch / logicalDpi);
}

StartupGlobals InitGlobals(const ScreenMetrics &screen)
{
    StartupGlobals globals;
    globals.gTwipsPerPixelX = TwipsPerPixel(screen.logicalDpiX());
    globals.gTwipsPerPixelY = TwipsPerPixel(screen.logicalDpiY());
    globals.gSitesFilePath = GetWindowsDir() + QStringLiteral("sites.evg");
    return globals;
}

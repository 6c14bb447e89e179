#pragma once

#include "lights/nodroprects.h"
#include "snow/flakesteps.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Everything the window's layout decides, from the client size and the screen height; the
// snow's margins (ClientHeight, LeftMarginWidth, RightMarginStart, RightMarginWidth,
// MarginsWidth) among it.
struct WindowLayout : SnowMargins
{
    qint16 BrowserLeft = 0;
    qint16 BrowserTop = 0;
    qint16 BrowserWidth = 0;
    qint16 BrowserHeight = 0;

    bool smallScreen = false;
    QRect EditUrl;
    QRect PicStatusBar;
    std::array<QRect, 4> RegionBulbs;
    QRect ImgGoBack;
    QRect ImgGoForward;
    QRect ImgStop;
    QRect ImgReload;
    QRect ListBrowsers;
    QRect LabWindows;
    QRect ImgRadio;
    QRect ImgVersion;
    std::array<NoDropRect, 4> NoDropRects;

    QRect browserArea() const { return {BrowserLeft, BrowserTop, BrowserWidth, BrowserHeight}; }
};

WindowLayout ComputeLayout(QSize client, int screenHeight);
// The snow margins left and right of the bulbs, in window pixels.
QList<QRect> MarginRects(const WindowLayout &layout);
// The places of the controls that stand in the margins.
QList<QRect> MarginControlRects(const WindowLayout &layout);

// Top-left corner that centres a picture of the given size in the client area.
QPoint CenteredTopLeft(QSize client, QSize picture);

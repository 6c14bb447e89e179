#pragma once

#include "widgets/festivelook.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <array>

// The main window's design: the rectangles, colours, fonts and timer intervals its controls
// start with. The layout moves most of the visible ones to their run-time places.
namespace Design {

// The background picture's frame, and the white panel in it where the browser area goes.
inline constexpr QSize Frame{789, 557};
inline constexpr QRect Panel{73, 67, 617, 465};
inline constexpr QSize ClientSize{785, 557};

inline constexpr QRect EditUrl{72, 0, 641, 28};
// The longest address the address box takes: 2 MB, as long as addresses get in browsers.
inline constexpr int MaxAddressLength = 2 * 1024 * 1024;
inline constexpr QRect PicStatusBar{72, 26, 641, 22};
inline constexpr std::array<QRect, 4> RegionBulbs{QRect{72, 52, 641, 14}, QRect{712, 65, 17, 456},
                                                  QRect{72, 520, 641, 14}, QRect{56, 65, 17, 456}};
inline constexpr QRect Browser{71, 65, 641, 456};
inline constexpr QRect ListBrowsers{1, 483, 41, 69};
inline constexpr QRect LabWindows{0, 468, 49, 14};
inline constexpr QRect ImgGoBack{40, 39, 32, 32};
inline constexpr QRect ImgGoForward{712, 39, 32, 32};
inline constexpr QRect ImgStop{714, 520, 16, 16};
inline constexpr QRect ImgReload{55, 522, 16, 16};
inline constexpr QRect ImgRadio{16, 208, 32, 32};
inline constexpr QRect ImgVersion{8, 351, 76, 48};
inline constexpr std::array<QRect, 2> ImgSound{QRect{736, 156, 32, 32}, QRect{736, 208, 32, 32}};
inline constexpr QRect ImgDragBulb{8, 143, 32, 32};
inline constexpr QRect ImgCard{8, 78, 32, 32};
inline constexpr QRect ImgSnow{736, 377, 32, 32};
inline constexpr QRect PicEditCard{176, 143, 404, 244};
inline constexpr std::array<int, 5> ImgCardOrigLefts{48, 112, 176, 240, 304};
inline constexpr std::array<int, 2> ImgCardOrigTops{91, 156};
inline constexpr QSize ImgCardOrigSize{32, 32};
inline constexpr QRect PicFormBackground{16, 286, 33, 40};
inline constexpr QRect PicBulbBackground{744, 273, 17, 14};
inline constexpr QRect PicTempBulb{8, 52, 16, 16};
inline constexpr QRect PicBulbColorArray{16, 416, 640, 16};
inline constexpr QRect PicBulbMaskArray{16, 442, 640, 16};

inline constexpr QColor Green{0, 128, 0};
// The band of the keyboard's focus ring on the bulbs and the cards: tinsel gold.
inline constexpr QColor FocusRingColor = FestiveLook::Gold;

inline constexpr auto ComicSans = "Comic Sans MS";
inline constexpr auto SansSerif = "MS Sans Serif";
inline constexpr double EditUrlPoints = 11.25;
inline constexpr double StatusBarPoints = 9.75;
inline constexpr double LabWindowsPoints = 8.25;

inline constexpr int TimerSnowInterval = 500;
inline constexpr int TimerMusicInterval = 3000;
inline constexpr int TimerBulbFlasherInterval = 500;

// Screens at most this many pixels high get the compact address box and status bar.
inline constexpr int SmallScreenHeight = 480;
inline constexpr double SmallScreenPoints = 8;
inline constexpr int SmallScreenBarHeight = 18;

} // namespace Design

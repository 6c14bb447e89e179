#include "lights/bulbsheets.h"

#include "lights/bulbring.h"
#include "widgets/rounding.h"

#include <QColor>
#include <QList>
#include <QRect>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr int Colors = 5;
constexpr int Strips = 4;

// Where the colour sheet shows nothing (its mask is white there).
constexpr QRgb Unused = qRgb(0, 0, 255);
constexpr QRgb Outline = qRgb(0, 0, 0);
constexpr QRgb SocketLight = qRgb(168, 168, 168);
constexpr QRgb SocketDark = qRgb(112, 112, 112);
constexpr QRgb SocketShadow = qRgb(72, 72, 72);
constexpr QRgb WireFront = qRgb(255, 255, 255);
constexpr QRgb WireBack = qRgb(160, 160, 160);

// A cell is drawn upright, as on the top strip: the wire along the bottom edge (the edge that
// faces the browser area), the socket on it, the glass pointing up. Measures are in logical
// pixels: u runs across the cell from its left edge, v up from the socket's top edge.
constexpr double Axis = 8.0;     // the bulb's axis, u
constexpr int SocketTop = 10;    // first row of the socket
constexpr int SocketRows = 3;    // rows 10 to 12
constexpr int SocketLeft = 5;    // columns 5 to 10
constexpr int SocketWidth = 6;
constexpr int WireTop = 13;      // the wire's three rows, 13 to 15
constexpr double WireTwist = 8.0; // the strands cross every eight pixels

using GlassShape = std::function<bool(double across, double up)>;

bool inEllipse(double across, double up, double halfWidth, double halfLength, double centreUp)
{
    const double a = across / halfWidth;
    const double b = (up - centreUp) / halfLength;
    return a * a + b * b <= 1.0;
}

struct Glass
{
    GlassShape shape; // across: distance from the axis; up: height above the socket
    QRgb lit;
    QRgb dark;
};

const std::array<Glass, Colors> glasses{{
    // 1: a small globe.
    {[](double x, double y) { return inEllipse(x, y, 4.0, 4.0, 4.0); }, qRgb(255, 123, 57), qRgb(115, 90, 16)},
    // 2: long and narrow.
    {[](double x, double y) { return inEllipse(x, y, 3.0, 5.0, 5.0); }, qRgb(255, 0, 255), qRgb(165, 57, 140)},
    // 3: pointed, a round base narrowing in straight flanks to a point.
    {[](double x, double y) {
         constexpr double radius = 3.9, centre = 3.6, tip = 10.0;
         if (y <= centre)
             return inEllipse(x, y, radius, radius, centre);
         return std::abs(x) <= radius * (tip - y) / (tip - centre);
     },
     qRgb(0, 123, 255), qRgb(0, 57, 57)},
    // 4: bulbous, a round body with a short narrow tip on top.
    {[](double x, double y) { return inEllipse(x, y, 4.1, 3.9, 3.6) || (std::abs(x) <= 1.6 && y <= 9.6); },
     qRgb(255, 255, 0), qRgb(181, 148, 0)},
    // 5: a large oval.
    {[](double x, double y) { return inEllipse(x, y, 4.9, 5.1, 4.9); }, qRgb(255, 0, 0), qRgb(173, 0, 0)},
}};

enum class Part { None, Wire, WireBack, SocketLight, SocketDark, SocketShadow, Outline, Glass };

// One cell in device pixels: `side` pixels square, `scale` device pixels to a logical one.
struct CellGrid
{
    int side;
    double scale;

    int device(double logical) const { return DevicePixels(logical, scale); }
    // The logical position of a device pixel's centre.
    double logical(int devicePixel) const { return (devicePixel + 0.5) / scale; }
};

using Parts = QList<QList<Part>>; // [row][column]

// The wire's two strands twist around each other: strand A's height above the wire's top row,
// 0 to 2 logical pixels, at a place along the wire; strand B runs opposite it.
double strandA(double along)
{
    return 1.0 - std::cos(2.0 * std::numbers::pi * along / WireTwist);
}

// One upright cell, part by part.
Parts uprightCell(const Glass &glass, const CellGrid &grid)
{
    const int side = grid.side;
    Parts parts(side, QList<Part>(side, Part::None));
    const int glassRows = grid.device(SocketTop);
    const auto inGlass = [&](int col, int row) {
        if (col < 0 || col >= side || row < 0 || row >= glassRows)
            return false;
        return glass.shape(grid.logical(col) - Axis, SocketTop - grid.logical(row));
    };
    // The outline is one device pixel wide until there are plenty of them to a logical pixel.
    const int outline = std::max(1, int(grid.scale * 0.75));
    for (int row = 0; row < glassRows; ++row) {
        for (int col = 0; col < side; ++col) {
            if (!inGlass(col, row))
                continue;
            bool edge = row + outline >= glassRows;
            for (int dy = -outline; dy <= outline && !edge; ++dy) {
                const int reach = outline - std::abs(dy);
                for (int dx = -reach; dx <= reach && !edge; ++dx)
                    edge = !inGlass(col + dx, row + dy);
            }
            parts[row][col] = edge ? Part::Outline : Part::Glass;
        }
    }

    // The socket's ridges, one to a logical row; where a device pixel is finer than a logical
    // one, the socket is shaded at its sides, round.
    const int socketLeft = grid.device(SocketLeft);
    const int socketRight = grid.device(SocketLeft + SocketWidth);
    for (int row = glassRows; row < grid.device(SocketTop + SocketRows); ++row) {
        const bool lightRidge = (int(grid.logical(row)) - SocketTop) % 2 == 0;
        for (int col = socketLeft; col < socketRight; ++col) {
            const bool side = grid.scale >= 2 && (col == socketLeft || col + 1 == socketRight);
            if (lightRidge)
                parts[row][col] = side ? Part::SocketDark : Part::SocketLight;
            else
                parts[row][col] = side ? Part::SocketShadow : Part::SocketDark;
        }
    }

    // Strand B first: strand A lies in front where they cross.
    const int strandRows = std::max(1, DevicePixels(1, grid.scale));
    for (int col = 0; col < side; ++col) {
        const double a = strandA(grid.logical(col) - 0.5);
        for (const auto &[height, part] : {std::pair{2.0 - a, Part::WireBack}, std::pair{a, Part::Wire}}) {
            const int top = grid.device(WireTop + height);
            for (int row = top; row < std::min(top + strandRows, side); ++row)
                parts[row][col] = part;
        }
    }
    return parts;
}

// Turns an upright cell to face its strip's browser edge: right cells point right, bottom
// cells down, left cells left.
QPoint turned(int strip, int col, int row, int side)
{
    switch (strip) {
    case 1:
        return {side - 1 - row, col};
    case 2:
        return {side - 1 - col, side - 1 - row};
    case 3:
        return {row, side - 1 - col};
    default:
        return {col, row};
    }
}

QRgb lighter(QRgb colour, double towardsWhite)
{
    const auto mix = [&](int c) { return int(std::lround(c + (255 - c) * towardsWhite)); };
    return qRgb(mix(qRed(colour)), mix(qGreen(colour)), mix(qBlue(colour)));
}

void drawCell(BulbSheets &sheets, int cell, const Glass &glass, int strip, bool lit, const CellGrid &grid)
{
    const int side = grid.side;
    const Parts parts = uprightCell(glass, grid);
    const QRgb body = lit ? glass.lit : glass.dark;
    const double shineAmount = lit ? 0.6 : 0.4;
    const QRgb shine = lighter(body, shineAmount);
    const QRgb glow = lighter(body, shineAmount / 2);

    // The highlight is lit from the top left on every strip: find the glass in place first.
    QRect glassBox;
    for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) {
            if (parts[row][col] == Part::Glass)
                glassBox |= QRect(turned(strip, col, row, side), QSize(1, 1));
        }
    }
    // A spot about a logical pixel round a pixel corner a third of the way into the glass, with
    // a softer glow around it where the pixels are fine enough to show one.
    const QPointF shineAt(std::lround(glassBox.left() + glassBox.width() / 3.0),
                          std::lround(glassBox.top() + glassBox.height() / 3.0));
    const double spot = grid.scale * grid.scale;
    const double glowReach = grid.scale >= 2 ? 1.75 * 1.75 * spot : 0.0;

    for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) {
            const QPoint at = turned(strip, col, row, side);
            QRgb colour = Unused;
            switch (parts[row][col]) {
            case Part::None:
                break;
            case Part::Wire:
                colour = WireFront;
                break;
            case Part::WireBack:
                colour = WireBack;
                break;
            case Part::SocketLight:
                colour = SocketLight;
                break;
            case Part::SocketDark:
                colour = SocketDark;
                break;
            case Part::SocketShadow:
                colour = SocketShadow;
                break;
            case Part::Outline:
                colour = Outline;
                break;
            case Part::Glass: {
                const QPointF d = QPointF(at) + QPointF(0.5, 0.5) - shineAt;
                const double distance = d.x() * d.x() + d.y() * d.y();
                colour = distance <= spot ? shine : distance <= glowReach ? glow : body;
                break;
            }
            }
            const int x = cell * side + at.x();
            sheets.colours.setPixel(x, at.y(), colour);
            sheets.masks.setPixel(x, at.y(), parts[row][col] == Part::None ? 1 : 0);
        }
    }
}

} // namespace

BulbSheets DrawBulbSheets(qreal ratio)
{
    const int side = DevicePixels(BulbSize, ratio);
    const CellGrid grid{side, double(side) / BulbSize};
    const int cells = Colors * Strips * 2;
    BulbSheets sheets{QImage(cells * side, side, QImage::Format_RGB32), QImage(cells * side, side, QImage::Format_Mono)};
    // Mask index 0 is black (the bulb), 1 white (transparent).
    sheets.masks.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int c = 0; c < Colors; ++c) {
        for (int strip = 0; strip < Strips; ++strip) {
            for (int lit = 0; lit < 2; ++lit)
                drawCell(sheets, (c * Strips + strip) * 2 + lit, glasses[c], strip, lit == 1, grid);
        }
    }
    sheets.colours.setDevicePixelRatio(ratio);
    sheets.masks.setDevicePixelRatio(ratio);
    return sheets;
}

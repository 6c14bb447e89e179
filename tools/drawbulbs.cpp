// Build tool: draws the bulb sprite sheets, a colour sheet and its two-colour mask, 40 cells of
// 16 x 16 side by side. Cells run by colour (1 to 5), then by strip (top, right, bottom, left),
// then by lamp state (dark, lit). Every bulb is drawn pixel by pixel from a description of its
// glass, so the glass keeps its exact colour: no smoothing ever mixes it with a neighbour.
//
// Usage: drawbulbs OUTDIR   (writes OUTDIR/bulbcolors.png and OUTDIR/bulbmasks.png)
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int Cell = 16;
constexpr int Colors = 5;
constexpr int Strips = 4;

// Where the colour sheet shows nothing (its mask is white there).
constexpr QRgb Unused = qRgb(0, 0, 255);
constexpr QRgb Outline = qRgb(0, 0, 0);
constexpr QRgb SocketLight = qRgb(168, 168, 168);
constexpr QRgb SocketDark = qRgb(112, 112, 112);
constexpr QRgb WireFront = qRgb(255, 255, 255);
constexpr QRgb WireBack = qRgb(160, 160, 160);

// A cell is drawn upright, as on the top strip: the wire along the bottom edge (the edge that
// faces the browser area), the socket on it, the glass pointing up. u runs across the cell from
// its left edge, v up from the socket's top edge; both in pixels, measured at pixel centres.
constexpr double Axis = 8.0;     // the bulb's axis, u
constexpr int SocketTop = 10;    // first row of the socket
constexpr int SocketRows = 3;    // rows 10 to 12
constexpr int SocketLeft = 5;    // columns 5 to 10
constexpr int SocketWidth = 6;
constexpr int WireTop = 13;      // the wire's three rows, 13 to 15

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

// The two strands of the wire cross every eight pixels; strand A's row for each column.
constexpr std::array<int, 8> StrandA{0, 0, 1, 2, 2, 2, 1, 0};

enum class Part { None, Wire, WireBack, SocketLight, SocketDark, Outline, Glass };

// One upright cell, part by part.
std::array<std::array<Part, Cell>, Cell> uprightCell(const Glass &glass)
{
    std::array<std::array<Part, Cell>, Cell> parts{};
    const auto inGlass = [&](int col, int row) {
        if (col < 0 || col >= Cell || row < 0 || row >= SocketTop)
            return false;
        return glass.shape(col + 0.5 - Axis, SocketTop - (row + 0.5));
    };
    for (int row = 0; row < SocketTop; ++row) {
        for (int col = 0; col < Cell; ++col) {
            if (!inGlass(col, row))
                continue;
            const bool edge = !inGlass(col - 1, row) || !inGlass(col + 1, row) || !inGlass(col, row - 1)
                || row + 1 == SocketTop || !inGlass(col, row + 1);
            parts[row][col] = edge ? Part::Outline : Part::Glass;
        }
    }
    for (int row = SocketTop; row < SocketTop + SocketRows; ++row) {
        for (int col = SocketLeft; col < SocketLeft + SocketWidth; ++col)
            parts[row][col] = (row - SocketTop) % 2 == 0 ? Part::SocketLight : Part::SocketDark;
    }
    for (int col = 0; col < Cell; ++col) {
        const int a = StrandA[col % StrandA.size()];
        const int b = 2 - a;
        parts[WireTop + b][col] = Part::WireBack;
        parts[WireTop + a][col] = Part::Wire; // in front where the strands cross
    }
    return parts;
}

// Turns an upright cell to face its strip's browser edge: right cells point right, bottom
// cells down, left cells left.
QPoint turned(int strip, int col, int row)
{
    switch (strip) {
    case 1:
        return {Cell - 1 - row, col};
    case 2:
        return {Cell - 1 - col, Cell - 1 - row};
    case 3:
        return {row, Cell - 1 - col};
    default:
        return {col, row};
    }
}

QRgb lighter(QRgb colour, double towardsWhite)
{
    const auto mix = [&](int c) { return int(std::lround(c + (255 - c) * towardsWhite)); };
    return qRgb(mix(qRed(colour)), mix(qGreen(colour)), mix(qBlue(colour)));
}

void drawCell(QImage &colours, QImage &mask, int cell, const Glass &glass, int strip, bool lit)
{
    const auto parts = uprightCell(glass);
    const QRgb body = lit ? glass.lit : glass.dark;
    const QRgb shine = lighter(body, lit ? 0.6 : 0.4);

    // The highlight is lit from the top left on every strip: find the glass in place first.
    QRect glassBox;
    for (int row = 0; row < Cell; ++row) {
        for (int col = 0; col < Cell; ++col) {
            if (parts[row][col] == Part::Glass)
                glassBox |= QRect(turned(strip, col, row), QSize(1, 1));
        }
    }
    // Two by two pixels around a pixel corner a third of the way into the glass.
    const QPoint shineAt(int(std::lround(glassBox.left() + glassBox.width() / 3.0)),
                         int(std::lround(glassBox.top() + glassBox.height() / 3.0)));

    for (int row = 0; row < Cell; ++row) {
        for (int col = 0; col < Cell; ++col) {
            const QPoint at = turned(strip, col, row);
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
            case Part::Outline:
                colour = Outline;
                break;
            case Part::Glass: {
                const double dx = at.x() + 0.5 - shineAt.x();
                const double dy = at.y() + 0.5 - shineAt.y();
                colour = dx * dx + dy * dy <= 0.5 ? shine : body;
                break;
            }
            }
            const int x = cell * Cell + at.x();
            colours.setPixel(x, at.y(), colour);
            mask.setPixel(x, at.y(), parts[row][col] == Part::None ? 1 : 0);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawbulbs OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));

    const int cells = Colors * Strips * 2;
    QImage colours(cells * Cell, Cell, QImage::Format_RGB32);
    // Mask index 0 is black (the bulb), 1 white (transparent).
    QImage mask(cells * Cell, Cell, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int c = 0; c < Colors; ++c) {
        for (int strip = 0; strip < Strips; ++strip) {
            for (int lit = 0; lit < 2; ++lit)
                drawCell(colours, mask, (c * Strips + strip) * 2 + lit, glasses[c], strip, lit == 1);
        }
    }
    if (!colours.save(out.filePath(QStringLiteral("bulbcolors.png")))
        || !mask.save(out.filePath(QStringLiteral("bulbmasks.png")))) {
        std::fprintf(stderr, "drawbulbs: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}

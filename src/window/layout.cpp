/*
 * Works out the window's layout from the client size and the screen height. The design's panel is
 * scaled from the design frame to the client. It is then padded so the browser area's width and
 * height are whole multiples of BulbSize. The bulb strips, buttons, address box, status bar,
 * window list and no-drop rectangles are all placed from that browser area or from the client's
 * edges. MarginRects and MarginControlRects read a finished layout; CenteredTopLeft stands alone.
 */
#include "window/layout.h"

#include "lights/bulbring.h"
#include "widgets/rounding.h"
#include "window/design.h"

namespace {

// Scales a design-frame length to the client; the quotient is never an exact half.
qint16 scaled(int designValue, int clientLength, int frameLength)
{
    // The product is formed in integers before the division, so nothing is lost to truncation. For
    // example, design 100 on an 800-pixel client of a 640-pixel frame gives 80000 / 640 = 125.
    return RoundToInt16(double(qint32(designValue) * clientLength) / frameLength);
}

// How much to add to reach the next multiple of a bulb; 0 when already there.
int padToBulbs(int length)
{
    // With BulbSize 16, a length of 37 gives 16 - 5 = 11, reaching 48. A length of 48 gives 16,
    // which is mapped to 0.
    const int pad = BulbSize - length % BulbSize;
    return pad == BulbSize ? 0 : pad;
}

} // namespace

WindowLayout ComputeLayout(QSize client, int screenHeight)
{
    const int cw = client.width();
    const int ch = client.height();
    WindowLayout l;
    l.ClientHeight = qint16(ch);

    const QRect panel = Design::Panel;
    const QSize frame = Design::Frame;
    l.BrowserLeft = scaled(panel.left(), cw, frame.width());
    l.BrowserTop = scaled(panel.top(), ch, frame.height());
    l.BrowserWidth = scaled(panel.width(), cw, frame.width());
    l.BrowserHeight = scaled(panel.height(), ch, frame.height());

    // Widen about equally on both sides (an odd extra pixel goes right); grow downwards only.
    const int widthPad = padToBulbs(l.BrowserWidth);
    // With a pad of 11, the left edge moves 5 pixels and the width grows 11, so 6 of them land on
    // the right.
    l.BrowserLeft -= widthPad / 2;
    l.BrowserWidth += widthPad;
    l.BrowserHeight += padToBulbs(l.BrowserHeight);

    const int left = l.BrowserLeft;
    const int top = l.BrowserTop;
    const int width = l.BrowserWidth;
    const int height = l.BrowserHeight;

    // The bulb strip takes one BulbSize on each side of the browser area. The left margin ends
    // before it, and the right margin starts after it and runs to the client's right edge.
    l.LeftMarginWidth = qint16(left - BulbSize);
    l.RightMarginStart = qint16(left + width + BulbSize);
    l.RightMarginWidth = qint16(cw - l.RightMarginStart);
    l.MarginsWidth = qint16(l.LeftMarginWidth + l.RightMarginWidth);

    // Inclusive: a screen exactly SmallScreenHeight tall counts as small.
    l.smallScreen = screenHeight <= Design::SmallScreenHeight;
    if (l.smallScreen) {
        // The address box stays in front and covers the status bar's top two rows.
        const int bar = Design::SmallScreenBarHeight;
        l.EditUrl = QRect(left, 0, width, bar);
        l.PicStatusBar = QRect(left, l.EditUrl.height() - 2, width, bar);
    } else {
        l.EditUrl = QRect(left, 1, width, Design::EditUrl.height());
        l.PicStatusBar = QRect(left, l.EditUrl.height() + 1, width, Design::PicStatusBar.height());
    }

    // Only the strip rectangles are kept from the placement. Index 0 is read below as the top
    // strip and index 1 as the right strip.
    l.RegionBulbs = PlaceBulbStrips(l.browserArea()).RegionBulbs;

    // Back and Forward stand over the top corners; Stop and Reload fill the bottom ones.
    l.ImgGoBack = QRect(QPoint(left - 32, top - 26), Design::ImgGoBack.size());
    l.ImgGoForward = QRect(QPoint(left + width, top - 26), Design::ImgGoForward.size());
    l.ImgStop = QRect(QPoint(left + width, top + height), Design::ImgStop.size());
    l.ImgReload = QRect(QPoint(left - BulbSize, top + height), Design::ImgReload.size());

    const QRect list = Design::ListBrowsers;
    // The list is anchored to the client's bottom, 2 pixels up: with ch 600 and a list 100 tall,
    // its top is 498. The label sits 1 pixel above the list.
    l.ListBrowsers = QRect(list.left() + 1, ch - list.height() - 2, list.width(), list.height());
    const QRect label = Design::LabWindows;
    l.LabWindows = QRect(label.left() + 1, l.ListBrowsers.top() - label.height() - 1, label.width(),
                         label.height());

    l.ImgRadio = QRect(QPoint(2, 2), Design::ImgRadio.size());
    // Right-aligned 2 pixels in from the client's right edge, mirroring ImgRadio's 2-pixel inset
    // on the left.
    l.ImgVersion = QRect(QPoint(cw - Design::ImgVersion.width() - 2, 2), Design::ImgVersion.size());

    const QRect &topStrip = l.RegionBulbs[0];
    const QRect &rightStrip = l.RegionBulbs[1];
    // Each NoDropRect takes its third and fourth values as right and bottom edges, not as sizes.
    // The first covers the browser and its bulbs down past Stop, the second the address box and
    // status bar, the third the label and list, and the fourth the version picture up to the
    // client's right edge.
    l.NoDropRects = {
        NoDropRect{left, topStrip.top(), rightStrip.left() + BulbSize, l.ImgStop.top() + BulbSize},
        NoDropRect{l.EditUrl.left(), l.EditUrl.top(), l.EditUrl.left() + l.EditUrl.width(),
                   l.PicStatusBar.top() + l.PicStatusBar.height()},
        NoDropRect{l.LabWindows.left(), l.LabWindows.top(), l.LabWindows.left() + l.LabWindows.width(),
                   l.ListBrowsers.top() + l.ListBrowsers.height()},
        NoDropRect{l.ImgVersion.left(), 0, cw, l.ImgVersion.height() + 2}};
    return l;
}

QList<QRect> MarginRects(const WindowLayout &l)
{
    // Both margins run the client's full height.
    return {QRect(0, 0, l.LeftMarginWidth, l.ClientHeight),
            QRect(l.RightMarginStart, 0, l.RightMarginWidth, l.ClientHeight)};
}

QList<QRect> MarginControlRects(const WindowLayout &l)
{
    return {l.ImgGoBack, l.ImgGoForward, l.ImgStop, l.ImgReload, l.ListBrowsers, l.LabWindows, l.ImgRadio, l.ImgVersion};
}

QPoint CenteredTopLeft(QSize client, QSize picture)
{
    // Integer halves truncate toward zero: client 1000 x 700 and picture 801 x 600 give (49, 50).
    // A picture wider than the client gives a negative offset.
    const qint32 dx = client.width() - picture.width();
    const qint32 dy = client.height() - picture.height();
    return {dx / 2, dy / 2};
}

/*
 * Checks the geometry of the ring of bulbs around the browser area and a few helpers that work
 * alongside it. PlaceBulbStrips turns the area into four 16-pixel strips and a BulbRing that
 * numbers positions clockwise from the top-left. BulbRegion, RegionXYToBulbIndex and
 * BulbCellOrigin map between positions, strips and strip-local points, and WrapBulbIndex steps
 * round the ring. Each test builds its own ring from Area, so no state passes between tests.
 */
#include "browser/browserwindow.h"
#include "lights/bulbcaption.h"
#include "lights/bulbpainter.h"
#include "lights/bulbring.h"
#include "lights/nodroprects.h"
#include "widgets/controlpoint.h"
#include "window/layout.h"

#include <QTest>

// The browser area of a 792 x 540 client: 624 x 464 pixels, a ring of 136 positions.
static const QRect Area(71, 65, 624, 464);

class TestBulbRing : public QObject
{
    Q_OBJECT
private slots:
    void placeBulbStrips();
    void bulbRegion_data();
    void bulbRegion();
    void hitTest_data();
    void hitTest();
    void everyCellHitsItsOwnPosition();
    void wrap_data();
    void wrap();
    void caption();
    void spriteCell_data();
    void spriteCell();
    void dropRectangles_data();
    void dropRectangles();
    void dropPoint();
};

void TestBulbRing::placeBulbStrips()
{
    // The strips lie just outside Area, each 16 pixels thick: the top strip is at y 65 − 16 = 49
    // and the right strip at x 71 + 624 = 695. The counts follow as 624 / 16 = 39 across, 464 / 16
    // = 29 down, 39 + 29 = 68, 68 + 39 = 107 and 107 + 29 = 136.
    const BulbStrips strips = PlaceBulbStrips(Area);
    QCOMPARE(strips.RegionBulbs[0], QRect(71, 49, 624, 16));
    QCOMPARE(strips.RegionBulbs[1], QRect(695, 65, 16, 464));
    QCOMPARE(strips.RegionBulbs[2], QRect(71, 529, 624, 16));
    QCOMPARE(strips.RegionBulbs[3], QRect(55, 65, 16, 464));
    const BulbRing &ring = strips.ring;
    QCOMPARE(ring.gBulbsAcross, 39);
    QCOMPARE(ring.gBulbsDown, 29);
    QCOMPARE(ring.gLastRightBulb, 68);
    QCOMPARE(ring.gLastBottomBulb, 107);
    QCOMPARE(ring.gBulbCount, 136);
}

void TestBulbRing::bulbRegion_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("region");
    // Positions outside 1 to 136 go to the strip at the nearer end: 0 and below go to the top
    // strip, above 136 to the left strip.
    QTest::newRow("below the ring") << -3 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("top left") << 1 << 0;
    QTest::newRow("top right") << 39 << 0;
    QTest::newRow("right top") << 40 << 1;
    QTest::newRow("right bottom") << 68 << 1;
    QTest::newRow("bottom right") << 69 << 2;
    QTest::newRow("bottom left") << 107 << 2;
    QTest::newRow("left bottom") << 108 << 3;
    QTest::newRow("left top") << 136 << 3;
    QTest::newRow("above the ring") << 200 << 3;
}

void TestBulbRing::bulbRegion()
{
    QFETCH(int, position);
    QFETCH(int, region);
    QCOMPARE(PlaceBulbStrips(Area).ring.BulbRegion(qint16(position)), region);
}

void TestBulbRing::hitTest_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("position");
    // The coordinate along the strip is rounded half to even, divided by 16 and counted from the
    // strip's first position. For example, 15.5 rounds to 16, giving position 2, while 14.5 rounds
    // to 14, giving position 1. The bottom and left strips count backwards from their far ends.
    QTest::newRow("top, x 0") << 0 << 0.f << 0.f << 1;
    QTest::newRow("top, x 15") << 0 << 15.f << 8.f << 1;
    QTest::newRow("top, x 16") << 0 << 16.f << 8.f << 2;
    QTest::newRow("top, 15.5 goes to 16") << 0 << 15.5f << 0.f << 2;
    QTest::newRow("top, 14.5 goes to 14") << 0 << 14.5f << 0.f << 1;
    QTest::newRow("top, y is not looked at") << 0 << 20.f << 400.f << 2;
    QTest::newRow("top, last column") << 0 << 623.f << 15.f << 39;
    QTest::newRow("right, y 0") << 1 << 0.f << 0.f << 40;
    QTest::newRow("right, last row") << 1 << 8.f << 463.f << 68;
    QTest::newRow("bottom, x 0") << 2 << 0.f << 0.f << 107;
    QTest::newRow("bottom, last column") << 2 << 623.f << 15.f << 69;
    QTest::newRow("left, y 0") << 3 << 0.f << 0.f << 136;
    QTest::newRow("left, last row") << 3 << 15.f << 463.f << 108;
    // 31.5 rounds to 32, and 32 / 16 = 2 rows down from 136 gives 134.
    QTest::newRow("left, 31.5 goes to 32") << 3 << 0.f << 31.5f << 134;
    QTest::newRow("no such strip") << 4 << 0.f << 0.f << 0;
    QTest::newRow("negative strip") << -1 << 0.f << 0.f << 0;
}

void TestBulbRing::hitTest()
{
    QFETCH(int, region);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(int, position);
    QCOMPARE(RegionXYToBulbIndex(PlaceBulbStrips(Area).ring, qint16(region), x, y), position);
}

// Every pixel of every position's cell, in the strip of that position, hits that position; the
// cells lie inside their strips and tile them.
void TestBulbRing::everyCellHitsItsOwnPosition()
{
    const BulbStrips strips = PlaceBulbStrips(Area);
    const BulbRing &ring = strips.ring;
    // This holds the union of cells so far, per strip, so that overlaps are caught as they come
    // and the union is finally compared with the whole strip.
    std::array<QRegion, 4> covered;
    for (qint16 k = 1; k <= ring.gBulbCount; ++k) {
        const qint16 r = ring.BulbRegion(k);
        const QRect cell(BulbCellOrigin(ring, r, k), QSize(BulbSize, BulbSize));
        // Cell origins are local to the strip, so the cell must fit a rectangle at (0, 0) of the
        // strip's size.
        QVERIFY2(QRect(QPoint(0, 0), strips.RegionBulbs[r].size()).contains(cell), qPrintable(QString::number(k)));
        QVERIFY2(!covered[r].intersects(cell), qPrintable(QString::number(k)));
        covered[r] += cell;
        // The loop tests every pixel rather than only the centre, so an off-by-one at a cell edge
        // fails here.
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                QCOMPARE(RegionXYToBulbIndex(ring, r, float(x), float(y)), k);
        }
    }
    for (int r = 0; r < 4; ++r)
        QCOMPARE(covered[r], QRegion(QRect(QPoint(0, 0), strips.RegionBulbs[r].size())));
    // The bottom strip starts at its right end with 107, and the left strip starts at its bottom
    // with 136. Their local origins therefore belong to the last position of each run, not the
    // first.
    QCOMPARE(BulbCellOrigin(ring, 0, 1), QPoint(0, 0));
    QCOMPARE(BulbCellOrigin(ring, 2, 107), QPoint(0, 0));
    QCOMPARE(BulbCellOrigin(ring, 3, 136), QPoint(0, 0));
}

void TestBulbRing::wrap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("position");
    // Positions run from 1 to 136 and wrap at either end. Start 0, before any navigation, steps to
    // 1, and 272 is exactly two laps.
    QTest::newRow("first navigation") << 624 << 0 << 1 << 1;
    QTest::newRow("next") << 624 << 5 << 1 << 6;
    QTest::newRow("after the last") << 624 << 136 << 1 << 1;
    QTest::newRow("before the first") << 624 << 1 << -1 << 136;
    QTest::newRow("round twice") << 624 << 10 << 272 << 10;
    QTest::newRow("back round twice") << 624 << 10 << -272 << 10;
    QTest::newRow("no positions") << 0 << 0 << 1 << 0;
}

void TestBulbRing::wrap()
{
    QFETCH(int, width);
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, position);
    // A zero width also gets a zero height, so the ring has no positions and wrapping gives 0.
    const BulbRing ring = PlaceBulbStrips(QRect(71, 65, width, width == 0 ? 0 : 464)).ring;
    QCOMPARE(ring.WrapBulbIndex(qint16(start), qint16(delta)), position);
}

void TestBulbRing::caption()
{
    BulbLink link;
    link.URL = "http://a.test/";
    // The URL is shown only until a title is set.
    QCOMPARE(BulbCaption(link), "http://a.test/");
    link.Title = "Gingerbread";
    QCOMPARE(BulbCaption(link), "Gingerbread");
}

void TestBulbRing::spriteCell_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("cell");
    // The rows fit (Color − 1) × 8 + region × 2, plus one when lit. For blue, bottom, dark that
    // gives 2 × 8 + 2 × 2 = 20. The x values in the row names are the cell × 16.
    QTest::newRow("first: orange, top, dark") << 0 << 1 << int(BulbLink::Dark) << 0;
    QTest::newRow("orange, top, lit") << 0 << 1 << int(BulbLink::Lit) << 1;
    QTest::newRow("magenta, right, lit") << 1 << 2 << int(BulbLink::Lit) << 11;
    QTest::newRow("blue, bottom, dark") << 2 << 3 << int(BulbLink::Dark) << 20;
    QTest::newRow("yellow, top, lit (x 400)") << 0 << 4 << int(BulbLink::Lit) << 25;
    QTest::newRow("red, left, dark (x 608)") << 3 << 5 << int(BulbLink::Dark) << 38;
    QTest::newRow("last: red, left, lit") << 3 << 5 << int(BulbLink::Lit) << 39;
}

void TestBulbRing::spriteCell()
{
    QFETCH(int, region);
    QFETCH(int, color);
    QFETCH(int, state);
    QFETCH(int, cell);
    BulbLink link;
    link.InUse = true;
    link.Color = qint16(color);
    link.State = qint16(state);
    QCOMPARE(BulbSpriteCell(qint16(region), link), cell);
}

void TestBulbRing::dropRectangles_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("refused");
    // The rectangles of a 792 x 540 client: (71, 49, 711, 545), (71, 1, 695, 51),
    // (1, 454, 50, 538), (714, 0, 792, 50).
    QTest::newRow("frame, top-left corner") << QPoint(71, 49) << true;
    // Rectangles include their right and bottom edges, so 711 is refused while 712 is not.
    QTest::newRow("frame, bottom-right corner") << QPoint(711, 545) << true;
    // The left bulb strip, at x 55 to 70, is not refused, so a bulb may be dropped back onto it.
    QTest::newRow("left of the frame: the left strip") << QPoint(70, 300) << false;
    QTest::newRow("right of the frame") << QPoint(712, 300) << false;
    QTest::newRow("below the frame") << QPoint(300, 546) << false;
    QTest::newRow("address box, top edge") << QPoint(300, 1) << true;
    QTest::newRow("above the address box") << QPoint(300, 0) << false;
    QTest::newRow("window list, right edge") << QPoint(50, 500) << true;
    QTest::newRow("right of the window list") << QPoint(51, 500) << false;
    QTest::newRow("badge band, left edge") << QPoint(714, 50) << true;
    QTest::newRow("below the badge band") << QPoint(714, 51) << false;
    QTest::newRow("the margin") << QPoint(20, 300) << false;
}

void TestBulbRing::dropRectangles()
{
    QFETCH(QPoint, point);
    QFETCH(bool, refused);
    const WindowLayout l = ComputeLayout(QSize(792, 540), 768);
    QCOMPARE(IsInBadDropRect(l.NoDropRects, qint16(point.x()), qint16(point.y())), refused);
}

void TestBulbRing::dropPoint()
{
    // Halves go to the even neighbour.
    QCOMPARE(ControlPointToForm(QPoint(55, 65), 2.5, -1.5), QPoint(58, 64));
    // Rounding applies to the sum, not the offset: 55 + 3.5 = 58.5 goes to 58, and 65 + 0.5 = 65.5
    // goes to 66.
    QCOMPARE(ControlPointToForm(QPoint(55, 65), 3.5, 0.5), QPoint(58, 66));
    // Offsets far outside the window are passed through with no clamping.
    QCOMPARE(ControlPointToForm(QPoint(55, 65), -100, 700), QPoint(-45, 765));
}

// No application object is made, so these tests use no widgets or events.
QTEST_APPLESS_MAIN(TestBulbRing)
#include "tst_bulbring.moc"

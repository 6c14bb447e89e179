/*
 * Checks the geometry that ComputeLayout derives from a client size and a screen height, the
 * centring of a picture in the client, and the bulb numbering that RingForBrowserArea builds from
 * a browser area. The layout rows pin the browser area to whole 16-pixel bulbs and then check the
 * frame elements against it, so the expected numbers are tied to one another: bulb rows and
 * columns sit 16 pixels outside the area, and the no-drop rectangles follow the edges of the
 * controls they cover.
 */
#include "lights/bulbring.h"
#include "window/layout.h"

#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void browserArea_data();
    void browserArea();
    void fullTable();
    void screenHeight_data();
    void screenHeight();
    void centering_data();
    void centering();
    void ringSize();
};

void TestLayout::browserArea_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("area");
    // Scaled 73, 67, 617 x 465: widened by 7 (3 to the left, 4 to the right) and grown by 15.
    QTest::newRow("design frame") << QSize(789, 557) << QRect(70, 67, 624, 480);
    // 624 = 39 x 16 and 464 = 29 x 16; this same area is the one checked in fullTable and
    // ringSize.
    QTest::newRow("792 x 540") << QSize(792, 540) << QRect(71, 65, 624, 464);
    // Scaled 72, 67, 608 x 464: already whole bulbs, so nothing moves.
    QTest::newRow("multiples of 16") << QSize(777, 556) << QRect(72, 67, 608, 464);
    // 816 = 51 x 16 and 624 = 39 x 16.
    QTest::newRow("1024 x 738") << QSize(1024, 738) << QRect(88, 89, 816, 624);
}

void TestLayout::browserArea()
{
    QFETCH(QSize, client);
    QFETCH(QRect, area);
    // 768 is above the 480 at which screenHeight gets the small layout, so these rows use the
    // full-size frame.
    const WindowLayout layout = ComputeLayout(client, 768);
    QCOMPARE(layout.browserArea(), area);
    // The area must hold whole bulbs whatever the client size.
    QCOMPARE(layout.BrowserWidth % 16, 0);
    QCOMPARE(layout.BrowserHeight % 16, 0);
}

void TestLayout::fullTable()
{
    // At screen height 600 the browser area is the 71, 65, 624 x 464 of the 792 x 540 row in
    // browserArea.
    const WindowLayout l = ComputeLayout(QSize(792, 540), 600);
    QCOMPARE(l.ClientHeight, 540);
    QCOMPARE(l.LeftMarginWidth, 55);
    // The right margin runs from 711 to the client's 792, so its width is 81, and the two margins
    // add to 55 + 81 = 136.
    QCOMPARE(l.RightMarginStart, 711);
    QCOMPARE(l.RightMarginWidth, 81);
    QCOMPARE(l.MarginsWidth, 136);
    QCOMPARE(l.EditUrl, QRect(71, 1, 624, 28));
    QCOMPARE(l.PicStatusBar, QRect(71, 29, 624, 22));
    // The bulb regions frame the browser area: the top row ends at 49 + 16 = 65 where the area
    // begins, the right column starts at 71 + 624 = 695, the bottom row at 65 + 464 = 529 and the
    // left column at 71 - 16 = 55.
    QCOMPARE(l.RegionBulbs[0], QRect(71, 49, 624, 16));
    QCOMPARE(l.RegionBulbs[1], QRect(695, 65, 16, 464));
    QCOMPARE(l.RegionBulbs[2], QRect(71, 529, 624, 16));
    QCOMPARE(l.RegionBulbs[3], QRect(55, 65, 16, 464));
    // The four buttons sit at the corners of the bulb frame: GoForward and Stop on the right
    // column's x of 695, Stop and Reload on the bottom row's y of 529.
    QCOMPARE(l.ImgGoBack.topLeft(), QPoint(39, 39));
    QCOMPARE(l.ImgGoForward.topLeft(), QPoint(695, 39));
    QCOMPARE(l.ImgStop.topLeft(), QPoint(695, 529));
    QCOMPARE(l.ImgReload.topLeft(), QPoint(55, 529));
    // ListBrowsers ends at 469 + 69 = 538, the bottom of the third no-drop rectangle.
    QCOMPARE(l.ListBrowsers, QRect(2, 469, 41, 69));
    QCOMPARE(l.LabWindows, QRect(1, 454, 49, 14));
    QCOMPARE(l.ImgRadio.topLeft(), QPoint(2, 2));
    QCOMPARE(l.ImgVersion.topLeft(), QPoint(714, 2));
    // The first no-drop rectangle reaches the right column's outer edge 695 + 16 = 711 and the
    // bottom row's 529 + 16 = 545. The second ends at the status bar's bottom, 29 + 22 = 51. The
    // third spans LabWindows from x 1 to 1 + 49 = 50. The fourth runs from ImgVersion's x of 714
    // to the client's right edge.
    QCOMPARE(l.NoDropRects[0], (NoDropRect{71, 49, 711, 545}));
    QCOMPARE(l.NoDropRects[1], (NoDropRect{71, 1, 695, 51}));
    QCOMPARE(l.NoDropRects[2], (NoDropRect{1, 454, 50, 538}));
    QCOMPARE(l.NoDropRects[3], (NoDropRect{714, 0, 792, 50}));
}

void TestLayout::screenHeight_data()
{
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QRect>("editUrl");
    QTest::addColumn<QRect>("statusBar");
    // At 480 the edit box shrinks to 18 high at y 0, and the status bar starts at 16, overlapping
    // it by 2; at 481 the sizes of fullTable return.
    QTest::newRow("480 is small") << 480 << true << QRect(53, 0, 512, 18) << QRect(53, 16, 512, 18);
    QTest::newRow("481 is not") << 481 << false << QRect(53, 1, 512, 28) << QRect(53, 29, 512, 22);
}

void TestLayout::screenHeight()
{
    QFETCH(int, screenHeight);
    QFETCH(bool, small);
    QFETCH(QRect, editUrl);
    QFETCH(QRect, statusBar);
    // In a 640 x 452 client the browser area starts at x 53 and is 512 = 32 x 16 wide in both
    // rows.
    const WindowLayout l = ComputeLayout(QSize(640, 452), screenHeight);
    QCOMPARE(l.smallScreen, small);
    QCOMPARE(l.EditUrl, editUrl);
    QCOMPARE(l.PicStatusBar, statusBar);
    // The second no-drop rectangle follows the status bar down: 16 + 18 = 34 when small, 29 + 22 =
    // 51 otherwise.
    QCOMPARE(l.NoDropRects[1].Bottom, statusBar.top() + statusBar.height());
}

void TestLayout::centering_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("topLeft");
    // (792 - 404) / 2 = 194 and (540 - 244) / 2 = 148.
    QTest::newRow("card chooser") << QSize(792, 540) << QSize(404, 244) << QPoint(194, 148);
    // A difference of 1 halves to 0.
    QTest::newRow("odd difference truncates") << QSize(405, 245) << QSize(404, 244) << QPoint(0, 0);
    // A picture larger than the client gets negative corners; (200 - 245) / 2 = -22.5 is expected
    // as -22, so the division truncates toward zero.
    QTest::newRow("larger than the client") << QSize(300, 200) << QSize(404, 245) << QPoint(-52, -22);
}

void TestLayout::centering()
{
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CenteredTopLeft(client, picture), topLeft);
}

void TestLayout::ringSize()
{
    // The 624 x 464 area holds 39 bulbs across and 29 down.
    const BulbRing ring = RingForBrowserArea(624, 464);
    QCOMPARE(ring.gBulbsAcross, 39);
    QCOMPARE(ring.gBulbsDown, 29);
    // Bulbs are counted from 1 around the ring: 1 to 39 along the top, the right side up to 39 +
    // 29 = 68, the bottom up to 68 + 39 = 107 and the left up to 107 + 29 = 136.
    QCOMPARE(ring.gLastRightBulb, 68);
    QCOMPARE(ring.gLastBottomBulb, 107);
    QCOMPARE(ring.gBulbCount, 136);
    // Region numbers follow the order of RegionBulbs (0 top, 1 right, 2 bottom, 3 left), and 39/40
    // and 107/108 are the boundaries.
    QCOMPARE(ring.BulbRegion(39), 0);
    QCOMPARE(ring.BulbRegion(40), 1);
    QCOMPARE(ring.BulbRegion(107), 2);
    QCOMPARE(ring.BulbRegion(108), 3);
    // Stepping wraps within 1 to 136: one past 136 is 1 and one before 1 is 136; index 0 also
    // steps to 1.
    QCOMPARE(ring.WrapBulbIndex(0, 1), 1);
    QCOMPARE(ring.WrapBulbIndex(136, 1), 1);
    QCOMPARE(ring.WrapBulbIndex(1, -1), 136);
}

// These tests run without an application object.
QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"

#include "bulbcells.h"
#include "densityrows.h"
#include "lights/bulbflasher.h"
#include "lights/bulbpainter.h"
#include "lights/bulbpointer.h"
#include "lights/bulbring.h"
#include "paintrecorder.h"
#include "shellfixture.h"
#include "widgets/picturebox.h"
#include "widgets/rounding.h"
#include "window/pictures.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;

// The glass colours, lit and dark, of colours 1 to 5.
const std::array<std::pair<QRgb, QRgb>, 5> Glass{{{qRgb(255, 123, 57), qRgb(115, 90, 16)},
                                                  {qRgb(255, 0, 255), qRgb(165, 57, 140)},
                                                  {qRgb(0, 123, 255), qRgb(0, 57, 57)},
                                                  {qRgb(255, 255, 0), qRgb(181, 148, 0)},
                                                  {qRgb(255, 0, 0), qRgb(173, 0, 0)}}};

// Navigations in window 1 until its ring holds the given number of bulbs.
void navigations(const ShellFixture &shell, int count, const QString &prefix = "http://a.test/")
{
    for (int i = 1; i <= count; ++i)
        shell.navigating(1, prefix + QString::number(i));
}

} // namespace

class TestBulbDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void spriteSheets_data() { DensityRows(); }
    void spriteSheets();
    void backgroundsCaptured_data() { DensityRows(); }
    void backgroundsCaptured();
    void drawBulb_data();
    void drawBulb();
    void drawingAgainGivesTheSamePicture_data() { DensityRows(); }
    void drawingAgainGivesTheSamePicture();
    void switchingWindowsRedrawsTheRing();
    void refreshesOnlyTheCell();
    void noPositions();
};

void TestBulbDrawing::initTestCase()
{
    // A blinking text cursor would repaint the address box now and then.
    QApplication::setCursorFlashTime(0);
}

// The sheets' contract: 40 cells, a two-colour mask, the table's exact glass colours, wires
// that join from cell to cell along the edge facing the browser area, glass pointing away; at
// every density, in device pixels.
void TestBulbDrawing::spriteSheets()
{
    QFETCH(qreal, ratio);
    const BulbSheets sheets = DesignBulbSheets(ratio);
    const QImage colours = sheets.colours.convertToFormat(QImage::Format_RGB32);
    const QImage &masks = sheets.masks;
    const int side = int(16 * ratio);
    QCOMPARE(colours.size(), QSize(640, 16) * ratio);
    QCOMPARE(masks.size(), QSize(640, 16) * ratio);
    QCOMPARE(colours.devicePixelRatio(), ratio);
    QCOMPARE(ShellFixture({}, ratio).form->PicBulbMaskArray->surface(), masks.convertToFormat(QImage::Format_RGB32));

    for (int n = 0; n < 40; ++n) {
        const auto [lit, dark] = Glass[n / 8];
        const int strip = n % 8 / 2;
        const QRgb glass = n % 2 ? lit : dark;
        const QRgb otherState = n % 2 ? dark : lit;
        int glassPixels = 0;
        QPointF centre;
        QHash<QRgb, int> bulbColours;
        QList<bool> wireAt(side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QString where = QStringLiteral("cell %1 at %2, %3").arg(n).arg(x).arg(y);
                const QRgb m = masks.pixel(n * side + x, y);
                const QRgb c = colours.pixel(n * side + x, y);
                QVERIFY2(m == Black || m == White, qPrintable(where));
                if (m == White) {
                    QVERIFY2(c == qRgb(0, 0, 255), qPrintable(where));
                    continue;
                }
                ++bulbColours[c];
                QVERIFY2(c != otherState, qPrintable(where));
                if (c == glass) {
                    ++glassPixels;
                    centre += QPointF(x + 0.5, y + 0.5) / ratio;
                }
                // Distance from the edge that faces the browser area, and place along it.
                const int depth = strip == 0 ? side - 1 - y : strip == 1 ? x : strip == 2 ? y : side - 1 - x;
                if (depth < 3 * ratio)
                    wireAt[strip % 2 ? y : x] = true;
            }
        }
        const QString cell = QStringLiteral("cell %1").arg(n);
        // The glass colour is the bulb's main colour; outline, highlight and socket are smaller.
        QVERIFY2(glassPixels >= 12 * ratio * ratio, qPrintable(cell));
        for (auto it = bulbColours.cbegin(); it != bulbColours.cend(); ++it)
            QVERIFY2(it.value() <= glassPixels, qPrintable(cell));
        QVERIFY2(std::all_of(wireAt.cbegin(), wireAt.cend(), [](bool b) { return b; }), qPrintable(cell));
        centre /= glassPixels;
        const std::array<double, 4> away{8 - centre.y(), centre.x() - 8, centre.y() - 8, 8 - centre.x()};
        QVERIFY2(away[strip] > 1, qPrintable(cell));
    }
}

// Each strip and its store hold the window background beneath the strip, at the window's
// density.
void TestBulbDrawing::backgroundsCaptured()
{
    QFETCH(qreal, ratio);
    ShellFixture shell({}, ratio);
    FormMain &form = *shell.form;
    QCOMPARE(form.surface().devicePixelRatio(), ratio);
    QCOMPARE(form.PicBulbBackground.size(), 4);
    for (int r = 0; r < 4; ++r) {
        const PictureBox &strip = *form.RegionBulbs[r];
        PictureBox &store = *form.PicBulbBackground[r];
        QVERIFY(store.isHidden());
        QCOMPARE(store.objectName(), QStringLiteral("PicBulbBackground(%1)").arg(r));
        QCOMPARE(store.geometry(), strip.geometry());
        const QRect g = strip.geometry();
        const QImage beneath = form.surface().copy(DevicePixels(g.x(), ratio), DevicePixels(g.y(), ratio),
                                                   DevicePixels(g.width(), ratio), DevicePixels(g.height(), ratio));
        QCOMPARE(store.surface(), beneath);
        QCOMPARE(form.RegionBulbs[r]->surface(), beneath);
    }
}

void TestBulbDrawing::drawBulb_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("along"); // the position's place in its strip's numbering; -1 the last
    QTest::addColumn<double>("random");
    QTest::addColumn<bool>("lit");
    QTest::addColumn<int>("cell");
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        const auto row = [ratio](const char *name) -> QTestData & {
            return QTest::addRow("%s, %gx", name, ratio) << ratio;
        };
        row("yellow, lit, top") << 0 << 0 << 0.6 << true << 25;
        row("red, dark, left") << 3 << 3 << 0.9 << false << 38;
        row("magenta, lit, right") << 1 << 0 << 0.2 << true << 11;
        row("orange, dark, bottom") << 2 << 0 << 0.0 << false << 4;
        row("blue, lit, the ring's last") << 3 << -1 << 0.5 << true << 23;
    }
}

void TestBulbDrawing::drawBulb()
{
    QFETCH(qreal, ratio);
    QFETCH(int, strip);
    QFETCH(int, along);
    QFETCH(double, random);
    QFETCH(bool, lit);
    QFETCH(int, cell);
    ShellFixture shell({}, ratio);
    FormMain &form = *shell.form;
    const BulbRing &ring = form.bulbRing();
    const std::array<int, 4> first{1, ring.gBulbsAcross + 1, ring.gLastRightBulb + 1, ring.gLastBottomBulb + 1};
    const std::array<int, 4> last{ring.gBulbsAcross, ring.gLastRightBulb, ring.gLastBottomBulb, ring.gBulbCount};
    const qint16 position = qint16(along < 0 ? last[strip] : first[strip] + along);
    navigations(shell, position - 1);
    shell.platform.random.values = {random};
    shell.navigating(1, "http://b.test/");
    QCOMPARE(BulbCells::shown(form, position), cell | 1); // recorded lit

    // Every bulb is still pending: one blink turns them all dark.
    if (!lit)
        shell.navigation().flashPending(1);
    QCOMPARE(shell.record(1).Bulb(position).State, lit ? BulbLink::Lit : BulbLink::Dark);
    form.bulbPainter().DrawBulb(position);
    QCOMPARE(BulbCells::shown(form, position), cell);
    if (position < ring.gBulbCount)
        QCOMPARE(BulbCells::shown(form, qint16(position + 1)), BulbCells::Background);
    if (position == 1)
        QCOMPARE(BulbCells::cellRect(form, 1).topLeft(), form.RegionBulbs[0]->pos());
}

// Every drawing starts from the clean background, never from what the strip showed.
void TestBulbDrawing::drawingAgainGivesTheSamePicture()
{
    QFETCH(qreal, ratio);
    ShellFixture shell({}, ratio);
    FormMain &form = *shell.form;
    navigations(shell, 3);
    BulbPainter &painter = form.bulbPainter();
    painter.DrawBulb(2);
    const QImage once = form.RegionBulbs[0]->surface();
    painter.DrawBulb(2);
    QCOMPARE(form.RegionBulbs[0]->surface(), once);
    // The three bulbs are pending: a blink darkens them, the next lights them again.
    shell.navigation().flashPending(1);
    painter.DrawBulb(2);
    QVERIFY(form.RegionBulbs[0]->surface() != once);
    shell.navigation().flashPending(1);
    painter.DrawBulb(2);
    QCOMPARE(form.RegionBulbs[0]->surface(), once);
}

// The strips always show the current window's ring: a window with fewer navigations shows
// bare background where the other had bulbs.
void TestBulbDrawing::switchingWindowsRedrawsTheRing()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    shell.platform.random.values = {0.0, 0.2, 0.4, 0.6, 0.8};
    shell.platform.random.draws = 0;
    navigations(shell, 45); // over the corner onto the right strip
    shell.windows().CreateBrowserWindow();
    shell.platform.random.values = {0.9};
    shell.navigating(2, "http://two.test/");
    shell.navigating(2, "http://two.test/more");
    QCOMPARE(BulbCells::lamps(form, 3), "LLL"); // window 2 draws nothing while in the background

    shell.windows().SelectBrowserWindow(2);
    QCOMPARE(BulbCells::lamps(form, 46), "LL" + QString(44, '.'));
    QCOMPARE(BulbCells::shown(form, 1), 8 * 4 + 1);

    shell.windows().SelectBrowserWindow(1);
    QCOMPARE(BulbCells::lamps(form, 46), QString(45, 'L') + '.');
    QCOMPARE(BulbCells::shown(form, 42), 8 * 1 + 2 + 1);
}

// Drawing a bulb repaints its own cell of the strip and nothing else of the window.
void TestBulbDrawing::refreshesOnlyTheCell()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintRecorder recorder;
    navigations(shell, 60);
    // Whatever the navigations changed is repainted in one pass, the right strip among it.
    QTRY_VERIFY(recorder.painted.contains(form.RegionBulbs[1]));
    recorder.clear();

    form.bulbPainter().DrawBulb(3);
    form.bulbPainter().DrawBulb(50);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCOMPARE(recorder.painted.size(), 2);
    const BulbRing &ring = form.bulbRing();
    QCOMPARE(recorder.painted.value(form.RegionBulbs[0]), QRegion(32, 0, 16, 16));
    QCOMPARE(recorder.painted.value(form.RegionBulbs[1]), QRegion(QRect(BulbCellOrigin(ring, 1, 50), QSize(16, 16))));
}

// A work area too small for a single bulb: navigations, completions, titles, ticks, window
// switches and the pointer all go on without positions to draw.
void TestBulbDrawing::noPositions()
{
    FakePlatform fake;
    fake.screen.area = QRect(0, 0, 0, 0);
    FormMain form(fake.platform, "http://maker.test");
    QVERIFY(form.DoInit());
    QCOMPARE(form.bulbRing().gBulbCount, 0);
    FakeBrowser *browser = fake.browsers.created[0];
    browser->busy = true;
    emit browser->BeforeNavigate(NavigationRequest{"http://a.test/"});
    emit browser->AddressChange("http://a.test/", true);
    emit browser->TitleChange("A");
    form.bulbFlasher().TimerBulbFlasherTimer();
    emit browser->NavigateComplete("http://a.test/");
    QCOMPARE(form.browserWindows().gBrowserWindows(1).LastBulb, 0);
    QCOMPARE(form.browserWindows().gBrowserWindows(1).BusyCount, 1);
    QCOMPARE(form.EditUrl->text(), "http://a.test/");
    browser->busy = false;
    form.bulbFlasher().TimerBulbFlasherTimer();
    QVERIFY(!form.TimerBulbFlasher->isActive());

    form.browserWindows().CreateBrowserWindow();
    form.browserWindows().SelectBrowserWindow(2);
    BulbPointer &pointer = form.bulbPointer();
    pointer.RegionBulbsMouseDown(0, Qt::LeftButton, 0, 0);
    pointer.RegionBulbsMouseMove(0, 50, 50);
    pointer.RegionBulbsMouseUp(0, Qt::LeftButton, 50, 50);
    pointer.RegionBulbsDblClick(0, Qt::LeftButton, 0, 0);
    pointer.RegionBulbsMouseMove(3, -20, 300);
    QVERIFY(!form.drag().Dragging);
    QCOMPARE(form.gCurStatusBarText(), QString());
}

QTEST_MAIN(TestBulbDrawing)
#include "tst_bulbdrawing.moc"

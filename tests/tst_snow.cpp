#include "fakeplatform.h"
#include "window/formmain.h"
#include "snow/flakesteps.h"
#include "snow/snowfall.h"
#include "widgets/lightcontrol.h"
#include "widgets/lightlayer.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the test program is counted, to see that the snow's tick makes none.
static std::atomic<long> allocations{0};

void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// The margins of an 800-pixel-wide client area with the browser area at 67, 640 wide.
constexpr SnowMargins Margins800{600, 51, 723, 77, 128};

// A draw that scales to exactly this value in 0..range-1.
double drawFor(int value, int range)
{
    return (value + 0.5) / range;
}

// Records the regions a widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget &widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion painted;
};

} // namespace

class TestSnow : public QObject
{
    Q_OBJECT
private slots:
    void count_data();
    void count();
    void startPlace_data();
    void startPlace();
    void move_data();
    void move();
    void setUp();
    void tickSendsBackOnlyBelowTheBottom();
    void tickAllocatesNothing();
    void tickRepaintsOnlyTheFlakes();
};

void TestSnow::count_data()
{
    QTest::addColumn<int>("marginsWidth");
    QTest::addColumn<int>("flakes");
    QTest::newRow("800-pixel client") << 128 << 12;
    QTest::newRow("part of a column") << 159 << 12;
    QTest::newRow("one column") << 32 << 3;
    QTest::newRow("narrower than a flake") << 31 << 0;
    QTest::newRow("no margins") << 0 << 0;
}

void TestSnow::count()
{
    QFETCH(int, marginsWidth);
    QFETCH(int, flakes);
    QCOMPARE(SnowflakeCount(marginsWidth), flakes);
}

void TestSnow::startPlace_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("rise");
    QTest::addColumn<QPoint>("place");
    // Draws: the column (1..128), the sideways shift and the height's shift (0..4, less 2).
    QTest::newRow("column 60 becomes 732") << 60 << 2 << 2 << QPoint(732, -32);
    QTest::newRow("last left column") << 51 << 2 << 2 << QPoint(51, -32);
    QTest::newRow("first right column") << 52 << 2 << 2 << QPoint(724, -32);
    QTest::newRow("last right column") << 128 << 4 << 2 << QPoint(802, -32);
    QTest::newRow("column 1 shifted left") << 1 << 0 << 2 << QPoint(-1, -32);
    QTest::newRow("column 2 shifted left") << 2 << 0 << 2 << QPoint(0, -32);
    QTest::newRow("highest start") << 10 << 2 << 0 << QPoint(10, -34);
    QTest::newRow("lowest start") << 10 << 2 << 4 << QPoint(10, -30);
}

void TestSnow::startPlace()
{
    QFETCH(int, column);
    QFETCH(int, shift);
    QFETCH(int, rise);
    QFETCH(QPoint, place);
    ScriptedRandom random;
    random.values = {drawFor(column - 1, 128), drawFor(shift, 5), drawFor(rise, 5)};
    QCOMPARE(FlakeStartPlace(Margins800, 32, random), place);
    QCOMPARE(random.draws, 3);
}

void TestSnow::move_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<std::optional<QPoint>>("to");
    const QPoint from(100, 200);
    QTest::newRow("76 stays") << QList<double>{0.76} << std::optional<QPoint>();
    QTest::newRow("99 stays") << QList<double>{0.999} << std::optional<QPoint>();
    QTest::newRow("75 moves") << QList<double>{0.75, drawFor(2, 5), drawFor(0, 2)} << std::optional(from + QPoint(0, 1));
    QTest::newRow("left and down 1") << QList<double>{0.0, 0.0, 0.0} << std::optional(from + QPoint(-2, 1));
    QTest::newRow("right and down 2") << QList<double>{0.3, 0.999, 0.999} << std::optional(from + QPoint(2, 2));
    // The sideways draw comes before the downward one.
    QTest::newRow("sideways first") << QList<double>{0.3, 0.999, 0.0} << std::optional(from + QPoint(2, 1));
}

void TestSnow::move()
{
    QFETCH(QList<double>, draws);
    QFETCH(std::optional<QPoint>, to);
    ScriptedRandom random;
    random.values = draws;
    QCOMPARE(FlakeMove(QPoint(100, 200), random), to);
    QCOMPARE(random.draws, draws.size());
}

// Flakes on a plain host, as the window holds them: a layer with other pictures in it.
struct SnowHost
{
    SnowHost()
    {
        ImgSnow = {lights.add(new ImageControl("ImgSnow(0)", QRect(736, 377, 32, 32)))};
        ImgSnow[0]->hide();
        QPixmap flake(32, 32);
        flake.fill(Qt::cyan);
        ImgSnow[0]->setPicture(flake);
        button = lights.add(new ImageControl("button", QRect(0, 0, 800, 600)));
    }
    QWidget host;
    LightLayer lights{host};
    QList<ImageControl *> ImgSnow;
    ImageControl *button;
    ScriptedRandom random;
    Snowfall snow{ImgSnow, lights, random};
};

void TestSnow::setUp()
{
    SnowHost h;
    const QRect templatePlace = h.ImgSnow[0]->geometry();
    // Per flake: column, shift, height's shift, then the top over the whole height.
    h.random.values = {drawFor(59, 128), drawFor(3, 5), drawFor(0, 5), drawFor(450, 600),
                       drawFor(0, 128), drawFor(2, 5), drawFor(4, 5), drawFor(0, 600)};
    h.snow.SetUpSnow(Margins800);

    QCOMPARE(h.snow.SnowflakeCount(), 12);
    QCOMPARE(h.ImgSnow.size(), 13);
    QCOMPARE(h.random.draws, 12 * 4);
    QCOMPARE(h.ImgSnow[1]->geometry(), QRect(733, 450, 32, 32));
    QCOMPARE(h.ImgSnow[2]->geometry(), QRect(1, 0, 32, 32));
    QCOMPARE(h.ImgSnow[12]->objectName(), "ImgSnow(12)");
    for (ImageControl *flake : h.ImgSnow.mid(1)) {
        QVERIFY(flake->isVisible());
        QCOMPARE(flake->picture().cacheKey(), h.ImgSnow[0]->picture().cacheKey());
    }
    // Behind every other picture: the one that covers the whole host is found first.
    QCOMPARE(h.lights.controlAt(QPoint(740, 460)), h.button);
    h.button->hide();
    QCOMPARE(h.lights.controlAt(QPoint(740, 460)), h.ImgSnow[1]);
    // The template only lends its picture.
    QVERIFY(!h.ImgSnow[0]->isVisible());
    QCOMPARE(h.ImgSnow[0]->geometry(), templatePlace);

    // Margins too narrow for a flake: none, and a tick draws nothing.
    SnowHost narrow;
    narrow.snow.SetUpSnow(SnowMargins{600, 15, 785, 15, 30});
    narrow.snow.TimerSnowTick();
    QCOMPARE(narrow.ImgSnow.size(), 1);
    QCOMPARE(narrow.random.draws, 0);
}

void TestSnow::tickSendsBackOnlyBelowTheBottom()
{
    SnowHost h;
    h.random.values = {0.0};
    h.snow.SetUpSnow(SnowMargins{600, 32, 800, 0, 32});
    QCOMPARE(h.snow.SnowflakeCount(), 3);
    ImageControl &sinking = *h.ImgSnow[1];
    ImageControl &resting = *h.ImgSnow[2];
    ImageControl &fallen = *h.ImgSnow[3];
    sinking.move({10, 598});
    resting.move({20, 300});
    fallen.move({30, 599});

    // Flake 1 moves 2 down to the bottom edge itself; flake 2 sits this tick out; flake 3 goes
    // below the edge and starts again above the top.
    h.random.draws = 0;
    h.random.values = {0.5, drawFor(3, 5), drawFor(1, 2), 0.9, 0.5, drawFor(1, 5), drawFor(1, 2),
                       drawFor(19, 32), drawFor(4, 5), drawFor(0, 5)};
    h.snow.TimerSnowTick();
    QCOMPARE(h.random.draws, 10);
    QCOMPARE(sinking.geometry().topLeft(), QPoint(11, 600));
    QCOMPARE(resting.geometry().topLeft(), QPoint(20, 300));
    QCOMPARE(fallen.geometry().topLeft(), QPoint(22, -34));
}

void TestSnow::tickAllocatesNothing()
{
    SnowHost h;
    h.random.values = {0.1, 0.7, 0.4, 0.9, 0.2, 0.6, 0.8, 0.3, 0.5};
    h.snow.SetUpSnow(SnowMargins{600, 200, 600, 200, 400});
    QCOMPARE(h.snow.SnowflakeCount(), 36);
    // Long enough for every flake to fall through and start again at the top.
    const long before = allocations;
    for (int tick = 0; tick < 1000; ++tick)
        h.snow.TimerSnowTick();
    QCOMPARE(allocations - before, 0);
}

void TestSnow::tickRepaintsOnlyTheFlakes()
{
    FakePlatform fake;
    fake.random.values = {0.13, 0.91, 0.42, 0.66, 0.05, 0.58, 0.29, 0.83, 0.71, 0.97, 0.36};
    FormMain form(fake.platform, "http://maker.test");
    QVERIFY(form.DoInit());
    form.TimerSnow->stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // No caret blinking in the address box meanwhile.
    form.EditUrl->clearFocus();
    QCoreApplication::processEvents();
    PaintRecorder recorder(form);

    const QList<ImageControl *> flakes = form.ImgSnow.mid(1);
    QCOMPARE(flakes.size(), 12);
    QList<QRect> before;
    for (const ImageControl *flake : flakes)
        before << flake->geometry();
    form.snowfall().TimerSnowTick();
    QRegion moved;
    for (int i = 0; i < flakes.size(); ++i) {
        if (flakes[i]->geometry() != before[i])
            moved += QRegion(before[i]) + flakes[i]->geometry();
    }
    QVERIFY(!moved.isEmpty());
    moved &= form.rect();

    // Everything that moved is repainted, except where a windowed control covers the window.
    QRegion uncovered = moved;
    for (const QWidget *child : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            uncovered -= child->geometry();
    }
    QTRY_VERIFY((uncovered - recorder.painted).isEmpty());
    QVERIFY2((recorder.painted - moved).isEmpty(), "painted outside the flakes' areas");
}

QTEST_MAIN(TestSnow)
#include "tst_snow.moc"

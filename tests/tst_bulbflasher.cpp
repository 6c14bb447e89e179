#include "bulbcells.h"
#include "lights/bulbflasher.h"
#include "paintrecorder.h"
#include "platform/browsercontrol.h"
#include "shellfixture.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QTest>
#include <QTimer>

namespace {

// Runs a script on window 1, whose browser starts busy: "nav URL", "done URL", "tick",
// "finished" (a finished progress report), "idle" (the browser is no longer busy), "stop" (a
// click on Stop).
void play(const ShellFixture &shell, const QStringList &script)
{
    FakeBrowser *browser = shell.browser(1);
    browser->busy = true;
    for (const QString &step : script) {
        const QString verb = step.section(' ', 0, 0);
        const QString arg = step.section(' ', 1);
        if (verb == "nav")
            shell.navigating(1, arg);
        else if (verb == "done")
            emit browser->NavigateComplete(arg);
        else if (verb == "tick")
            shell.form->bulbFlasher().TimerBulbFlasherTimer();
        else if (verb == "finished")
            emit browser->ProgressChange(BrowserControl::ProgressFinished, 100);
        else if (verb == "idle")
            browser->busy = false;
        else if (verb == "stop")
            emit shell.form->ImgStop->clicked();
    }
}

// The lamps of window 1 as shown, checked against its records.
QString lamps(const ShellFixture &shell, int count)
{
    const QString shown = BulbCells::lamps(*shell.form, count);
    for (qint16 k = 1; k <= count; ++k) {
        const BulbLink &link = shell.record(1).Bulb(k);
        const QChar recorded = !link.InUse ? '.' : link.State == BulbLink::Lit ? 'L' : 'D';
        if (shown[k - 1] != recorded)
            return QStringLiteral("position %1 shows %2, recorded %3").arg(k).arg(shown[k - 1]).arg(recorded);
    }
    return shown;
}

} // namespace

class TestBulbFlasher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lampLife_data();
    void lampLife();
    void idleEndsTheBusyPeriod();
    void ringComesRoundWhileLoading();
    void backgroundWindowWaits();
    void backgroundBusyPeriodEnds();
    void timerDrivesTheBlinking();
    void tickRepaintsOnlyThePendingBulbs();
};

void TestBulbFlasher::initTestCase()
{
    QApplication::setCursorFlashTime(0);
}

void TestBulbFlasher::lampLife_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("lamps");
    QTest::addColumn<int>("pending");
    QTest::addColumn<bool>("flashing");
    QTest::newRow("recorded lit") << QStringList{"nav http://a.test/"} << "L." << 1 << true;
    QTest::newRow("dark at the first tick") << QStringList{"nav http://a.test/", "tick"} << "D." << 1 << true;
    QTest::newRow("lit at the next") << QStringList{"nav http://a.test/", "tick", "tick"} << "L." << 1 << true;
    QTest::newRow("lit for good once complete")
        << QStringList{"nav http://a.test/", "tick", "done http://a.test/", "tick", "tick", "tick"} << "L." << 0
        << true;
    QTest::newRow("completion in other letter case")
        << QStringList{"nav http://a.test/Page", "tick", "done HTTP://A.TEST/page"} << "L." << 0 << true;
    QTest::newRow("two loading, one complete")
        << QStringList{"nav http://a.test/", "nav http://b.test/", "tick", "done http://a.test/", "tick"} << "LL."
        << 1 << true;
    // The second load of a pending URL is recorded steady; the completion settles the first.
    QTest::newRow("same URL twice")
        << QStringList{"nav http://a.test/", "nav HTTP://A.test/", "tick"} << "DL." << 1 << true;
    QTest::newRow("same URL twice, completed")
        << QStringList{"nav http://a.test/", "nav http://a.test/", "tick", "done http://a.test/", "tick"} << "LL."
        << 0 << true;
    // A completion under another URL (a redirect) leaves the bulb pending and blinking until the
    // busy period ends, however it ends; so does a stopped load.
    QTest::newRow("redirect")
        << QStringList{"nav http://a.test/", "done http://b.test/", "tick", "tick", "tick"} << "D." << 1 << true;
    QTest::newRow("redirect, busy period over")
        << QStringList{"nav http://a.test/", "done http://b.test/", "tick", "finished"} << "L." << 0 << false;
    QTest::newRow("redirect, browser idle")
        << QStringList{"nav http://a.test/", "done http://b.test/", "tick", "idle", "tick"} << "L." << 0 << false;
    QTest::newRow("redirect, one of two loads finished")
        << QStringList{"nav http://a.test/", "nav http://b.test/", "done http://c.test/", "tick", "finished"}
        << "DD." << 2 << true;
    QTest::newRow("stopped") << QStringList{"nav http://a.test/", "tick", "stop", "finished"} << "L." << 0 << false;
}

void TestBulbFlasher::lampLife()
{
    QFETCH(QStringList, script);
    QFETCH(QString, lamps);
    QFETCH(int, pending);
    QFETCH(bool, flashing);
    ShellFixture shell;
    play(shell, script);
    QCOMPARE(::lamps(shell, int(lamps.size())), lamps);
    QCOMPARE(shell.record(1).PendingBulbs.count(), pending);
    QCOMPARE(shell.form->TimerBulbFlasher->isActive(), flashing);
}

// A tick that finds the browser idle lights every pending bulb, forgets it, ends the busy
// period and hides Stop; the window still remembers Stop for its next turn as current.
void TestBulbFlasher::idleEndsTheBusyPeriod()
{
    ShellFixture shell;
    play(shell, {"nav http://a.test/", "nav http://b.test/", "nav http://c.test/", "done http://b.test/", "tick",
                 "idle", "tick"});
    const BrowserWindow &w = shell.record(1);
    QCOMPARE(lamps(shell, 4), "LLL.");
    QCOMPARE(w.PendingBulbs.count(), 0);
    QCOMPARE(w.BusyCount, 0);
    QVERIFY(!shell.form->TimerBulbFlasher->isActive());
    QVERIFY(!shell.form->ImgStop->isVisible());
    QVERIFY(w.StopShown);
}

// Once the ring has come round while an early load is still pending, its entry and the newer
// bulb's own entry both point at the reused position: each tick toggles it twice.
void TestBulbFlasher::ringComesRoundWhileLoading()
{
    ShellFixture shell;
    const int count = shell.form->bulbRing().gBulbCount;
    play(shell, {"nav http://early.test/"});
    for (int i = 2; i <= count; ++i)
        play(shell, {QStringLiteral("nav http://a.test/%1").arg(i), QStringLiteral("done http://a.test/%1").arg(i)});
    play(shell, {"nav http://late.test/", "tick"});
    QCOMPARE(lamps(shell, 2), "LL");
    QCOMPARE(shell.record(1).PendingBulbs.count(), 2);

    // The early completion settles the reused position; only the late entry blinks it now.
    play(shell, {"done http://early.test/", "tick"});
    QCOMPARE(lamps(shell, 2), "DL");
    play(shell, {"done http://late.test/", "tick"});
    QCOMPARE(lamps(shell, 2), "LL");
    QCOMPARE(shell.record(1).PendingBulbs.count(), 0);
}

// Only the current window blinks; a background window's bulbs keep their state and are drawn
// as recorded when it becomes current.
void TestBulbFlasher::backgroundWindowWaits()
{
    ShellFixture shell;
    play(shell, {"nav http://one.test/"});
    shell.windows().CreateBrowserWindow();
    shell.browser(2)->busy = true;
    shell.navigating(2, "http://two.test/");
    // Window 2 blinked once before its second navigation: bulb 1 dark, bulb 2 lit.
    shell.navigation().flashPending(2);
    shell.navigating(2, "http://two.test/b");
    play(shell, {"tick"});
    QCOMPARE(lamps(shell, 3), "D..");
    QCOMPARE(shell.record(2).Bulb(1).State, BulbLink::Dark);
    QCOMPARE(shell.record(2).Bulb(2).State, BulbLink::Lit);

    shell.windows().SelectBrowserWindow(2);
    QCOMPARE(BulbCells::lamps(*shell.form, 3), "DL.");
    QVERIFY(shell.form->TimerBulbFlasher->isActive());
    shell.form->bulbFlasher().TimerBulbFlasherTimer();
    QCOMPARE(BulbCells::lamps(*shell.form, 3), "LD.");
    QCOMPARE(shell.record(1).Bulb(1).State, BulbLink::Dark);
}

// A background window's busy period ends as the current one's does: its pending bulbs are lit
// for good, without being drawn, and show so when it becomes current.
void TestBulbFlasher::backgroundBusyPeriodEnds()
{
    ShellFixture shell;
    play(shell, {"nav http://one.test/", "tick"});
    shell.windows().CreateBrowserWindow();
    shell.navigating(2, "http://two.test/");
    shell.navigation().flashPending(2);
    QCOMPARE(shell.record(2).Bulb(1).State, BulbLink::Dark);
    emit shell.browser(2)->NavigateComplete("https://two.test/");
    emit shell.browser(2)->ProgressChange(BrowserControl::ProgressFinished, 100);
    QCOMPARE(shell.record(2).PendingBulbs.count(), 0);
    QCOMPARE(shell.record(2).Bulb(1).State, BulbLink::Lit);
    QCOMPARE(lamps(shell, 2), "D.");
    QVERIFY(shell.form->TimerBulbFlasher->isActive());

    shell.windows().SelectBrowserWindow(2);
    QCOMPARE(BulbCells::lamps(*shell.form, 2), "L.");
}

// The timer itself blinks the bulb, twice a second.
void TestBulbFlasher::timerDrivesTheBlinking()
{
    ShellFixture shell;
    play(shell, {"nav http://a.test/"});
    QCOMPARE(shell.form->TimerBulbFlasher->interval(), 500);
    QTRY_COMPARE_WITH_TIMEOUT(lamps(shell, 1), "D", 2000);
    QTRY_COMPARE_WITH_TIMEOUT(lamps(shell, 1), "L", 2000);
}

// A tick repaints the cells of the pending bulbs and nothing else: not the other bulbs, not the
// window.
void TestBulbFlasher::tickRepaintsOnlyThePendingBulbs()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintRecorder recorder;
    play(shell, {"nav http://a.test/", "nav http://b.test/", "done http://a.test/"});
    for (int i = 3; i <= 41; ++i)
        play(shell, {QStringLiteral("nav http://c.test/%1").arg(i), QStringLiteral("done http://c.test/%1").arg(i)});
    play(shell, {"nav http://d.test/"});
    QTRY_VERIFY(recorder.painted.contains(form.RegionBulbs[1]));
    recorder.clear();

    play(shell, {"tick"});
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCOMPARE(recorder.painted.size(), 2);
    QCOMPARE(recorder.painted.value(form.RegionBulbs[0]), QRegion(16, 0, 16, 16));
    const QPoint loading = BulbCellOrigin(form.bulbRing(), 1, 42);
    QCOMPARE(recorder.painted.value(form.RegionBulbs[1]), QRegion(QRect(loading, QSize(16, 16))));
}

QTEST_MAIN(TestBulbFlasher)
#include "tst_bulbflasher.moc"

/*
 * Checks SleepChangesDue, which takes each window's record (shown or hidden since a time, its
 * lifecycle, and flags that keep it awake or forbid discarding), the current time and the
 * settings, and returns the changes due. Every row builds its records relative to one fixed Now.
 * Changes are compared in order, and across the rows they list windows from the longest hidden to
 * the most recently hidden.
 */
#include "browser/sleeppolicy.h"

#include <QTest>

Q_DECLARE_METATYPE(std::vector<WindowSleepRecord>)
Q_DECLARE_METATYPE(std::vector<SleepChange>)

namespace {

constexpr qint64 Second = 1000;
// The settings of every row: frozen after 10 s hidden, discarded after 100 s, three windows
// never discarded.
constexpr SleepSettings Settings{3, 10};
// Fixed current time in milliseconds; every hidden time is measured back from it.
constexpr qint64 Now = 1000 * Second;

using Lifecycle = PageLifecycle;

WindowSleepRecord shown(qint16 index)
{
    // No hidden-since time marks the window as shown.
    return WindowSleepRecord{index, std::nullopt, Lifecycle::Active};
}

WindowSleepRecord hidden(qint16 index, qint64 forSeconds, Lifecycle state = Lifecycle::Active)
{
    // Hidden since Now minus the seconds, in milliseconds; the state defaults to awake.
    return WindowSleepRecord{index, Now - forSeconds * Second, state};
}

WindowSleepRecord kept(WindowSleepRecord window)
{
    // A kept window is never put to sleep but still counts among the live ones.
    window.keepAwake = true;
    return window;
}

WindowSleepRecord engineKeeps(WindowSleepRecord window)
{
    // Where a discard would be due, a freeze is returned instead.
    window.mayDiscard = false;
    return window;
}

} // namespace

class TestSleepPolicy : public QObject
{
    Q_OBJECT
private slots:
    void changes_data();
    void changes();
};

void TestSleepPolicy::changes_data()
{
    QTest::addColumn<std::vector<WindowSleepRecord>>("windows");
    QTest::addColumn<std::vector<SleepChange>>("expected");
    using W = std::vector<WindowSleepRecord>;
    using C = std::vector<SleepChange>;
    const auto frozen = [](qint16 index) { return SleepChange{index, Lifecycle::Frozen}; };
    const auto discarded = [](qint16 index) { return SleepChange{index, Lifecycle::Discarded}; };

    QTest::newRow("a shown window never sleeps") << W{shown(1)} << C{};
    QTest::newRow("hidden less than the sleep time") << W{shown(1), hidden(2, 9)} << C{};
    QTest::newRow("hidden the sleep time: frozen") << W{shown(1), hidden(2, 10)} << C{frozen(2)};
    QTest::newRow("frozen stays frozen") << W{shown(1), hidden(2, 50, Lifecycle::Frozen)} << C{};
    // The shown window and two hidden ones make three live, within the three kept, so long hidden
    // times alone do not discard them.
    QTest::newRow("one of the most recent is never discarded")
        << W{shown(1), hidden(2, 500, Lifecycle::Frozen), hidden(3, 600, Lifecycle::Frozen)} << C{};
    // Three live: none is discarded for their number.
    QTest::newRow("older ones are discarded at ten times the sleep time")
        << W{shown(1), hidden(2, 20, Lifecycle::Discarded), hidden(3, 40, Lifecycle::Discarded),
             hidden(4, 99, Lifecycle::Frozen), hidden(5, 100, Lifecycle::Frozen)}
        << C{discarded(5)};
    // An awake window at 100 s goes directly to discarded, with no freeze first.
    QTest::newRow("an awake old window goes straight to discarded")
        << W{shown(1), hidden(2, 20, Lifecycle::Frozen), hidden(3, 40, Lifecycle::Frozen), hidden(4, 100)}
        << C{discarded(4)};
    QTest::newRow("discarded stays discarded")
        << W{shown(1), hidden(2, 20, Lifecycle::Frozen), hidden(3, 40, Lifecycle::Frozen),
             hidden(4, 900, Lifecycle::Discarded)}
        << C{};
    // Five live: the two oldest are discarded at once; the other two are among the three most
    // recent.
    QTest::newRow("too many live: the oldest are discarded at once")
        << W{shown(1), hidden(2, 11), hidden(3, 12), hidden(4, 13), hidden(5, 14)}
        << C{discarded(5), discarded(4), frozen(3), frozen(2)};
    // Ranking uses hidden times: 1 at 14 s and 4 at 13 s are the oldest, and the changes come out
    // in that order.
    QTest::newRow("window numbers do not rank, hidden times do")
        << W{hidden(1, 14), hidden(2, 11), shown(3), hidden(4, 13), hidden(5, 12)}
        << C{discarded(1), discarded(4), frozen(5), frozen(2)};
    QTest::newRow("not too many live: frozen first, discarded later")
        << W{shown(1), hidden(2, 11, Lifecycle::Frozen), hidden(3, 30, Lifecycle::Discarded), hidden(4, 13)}
        << C{frozen(4)};
    // Shown 1 and frozen 2, 3 and 4 make four live; 4 is beyond the three most recent and is
    // discarded at only 13 s.
    QTest::newRow("frozen windows are live: the oldest beyond the most recent is discarded at once")
        << W{shown(1), hidden(2, 11, Lifecycle::Frozen), hidden(3, 12, Lifecycle::Frozen),
             hidden(4, 13, Lifecycle::Frozen)}
        << C{discarded(4)};
    QTest::newRow("a window kept awake never sleeps")
        << W{shown(1), kept(hidden(2, 5000)), hidden(3, 5000, Lifecycle::Frozen)} << C{};
    // With 1 and the three kept windows live and more recent, 5 is the fifth live window and is
    // discarded after only 10 s.
    QTest::newRow("a window kept awake counts as live")
        << W{shown(1), kept(hidden(2, 1)), kept(hidden(3, 2)), kept(hidden(4, 3)), hidden(5, 10)}
        << C{discarded(5)};
    // 4 and 5 are beyond the three most recent; 4 may not be discarded so it is frozen, and it is
    // listed first as the longest hidden.
    QTest::newRow("a window the engine would not discard is frozen instead")
        << W{shown(1), hidden(2, 20), hidden(3, 30), engineKeeps(hidden(4, 500)), hidden(5, 400)}
        << C{frozen(4), discarded(5), frozen(3), frozen(2)};
    QTest::newRow("still frozen when the engine would not discard")
        << W{shown(1), hidden(2, 20, Lifecycle::Frozen), hidden(3, 30, Lifecycle::Frozen),
             engineKeeps(hidden(4, 500, Lifecycle::Frozen))}
        << C{};
}

void TestSleepPolicy::changes()
{
    QFETCH(std::vector<WindowSleepRecord>, windows);
    QFETCH(std::vector<SleepChange>, expected);
    const std::vector<SleepChange> changes = SleepChangesDue(windows, Now, Settings);
    // Sizes are compared first, so the loop below never reads past either list.
    QCOMPARE(changes.size(), expected.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        QCOMPARE(changes[i].index, expected[i].index);
        QCOMPARE(int(changes[i].state), int(expected[i].state));
    }
}

QTEST_GUILESS_MAIN(TestSleepPolicy)
#include "tst_sleeppolicy.moc"

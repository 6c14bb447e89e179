/*
 * Decides which hidden windows to freeze or discard. The records are ordered by how recently each
 * window was shown and then walked from the longest hidden. Each window hidden for at least
 * SleepAfterSeconds is either discarded or frozen, depending on its place in that order and on how
 * many windows are still live. Shown windows and those that must stay awake are passed over.
 */
#include "browser/sleeppolicy.h"

#include <algorithm>

namespace {

// Shown windows first, then the most recently hidden.
bool shownMoreRecently(const WindowSleepRecord *a, const WindowSleepRecord *b)
{
    // A shown window, which has no hidden time, sorts before a hidden one; two shown windows
    // compare equal, so stable_sort keeps their order.
    if (!a->hiddenSinceMs || !b->hiddenSinceMs)
        return !a->hiddenSinceMs && b->hiddenSinceMs;
    return *a->hiddenSinceMs > *b->hiddenSinceMs;
}

} // namespace

std::vector<SleepChange> SleepChangesDue(const std::vector<WindowSleepRecord> &windows, qint64 nowMs,
                                         const SleepSettings &settings)
{
    std::vector<const WindowSleepRecord *> byRecency;
    for (const WindowSleepRecord &window : windows)
        byRecency.push_back(&window);
    std::stable_sort(byRecency.begin(), byRecency.end(), shownMoreRecently);

    // With the default of 300 seconds, freezeAfterMs is 300000 and discardAfterMs is 3000000,
    // which is fifty minutes.
    const qint64 freezeAfterMs = qint64(settings.SleepAfterSeconds) * 1000;
    const qint64 discardAfterMs = freezeAfterMs * SleepSettings::DiscardFactor;
    // Live: with a renderer of its own, awake or frozen.
    qsizetype live = std::count_if(windows.cbegin(), windows.cend(), [](const WindowSleepRecord &window) {
        return window.state != PageLifecycle::Discarded;
    });

    std::vector<SleepChange> changes;
    // Longest hidden first, so that while too many windows are live the oldest go first.
    for (auto it = byRecency.crbegin(); it != byRecency.crend(); ++it) {
        const WindowSleepRecord &window = **it;
        if (!window.hiddenSinceMs || window.keepAwake)
            continue;
        const qint64 hiddenMs = nowMs - *window.hiddenSinceMs;
        if (hiddenMs < freezeAfterMs)
            continue;
        // The distance to crend is the window's 1-based place from the front: with LiveWindows 2,
        // the first two in byRecency are recent and never discarded.
        const bool recent = std::distance(it, byRecency.crend()) <= settings.LiveWindows;
        const bool discard = !recent && window.mayDiscard && window.state != PageLifecycle::Discarded
            && (hiddenMs >= discardAfterMs || live > settings.LiveWindows);
        if (discard) {
            changes.push_back(SleepChange{window.index, PageLifecycle::Discarded});
            // Counting each discard stops later, more recently shown windows from being discarded
            // once the live count is back at the limit.
            --live;
        } else if (window.state == PageLifecycle::Active) {
            changes.push_back(SleepChange{window.index, PageLifecycle::Frozen});
        }
    }
    return changes;
}

/*
 * Counts each site's notifications against the limits of NotificationRate: offer judges each
 * arrival, due releases the held counts once a site's second has passed, and answer records the
 * user's choice. A site's entry is made the first time it is mentioned and is never removed.
 */
#include "browser/notificationrate.h"

#include <algorithm>

NotificationRate::Decision NotificationRate::offer(const QString &site, qint64 now)
{
    Site &s = m_sites[site];
    if (s.blocked)
        return {Verdict::Drop, false};
    s.arrivals.push_back(now);
    while (!s.arrivals.empty() && now - s.arrivals.front() >= MinuteMs)
        s.arrivals.pop_front();
    Decision decision;
    if (!s.asked && int(s.arrivals.size()) > MaxPerMinute) {
        s.asked = true;
        decision.ask = true;
    }
    // While any are held, new ones are held too, so they all go out together through due; e.g. one
    // shown at 0, one at 400 held, and one at 1200 still held.
    if (s.held == 0 && (s.lastShown < 0 || now - s.lastShown >= IntervalMs)) {
        s.lastShown = now;
        decision.verdict = Verdict::Show;
    } else {
        ++s.held;
        decision.verdict = Verdict::Hold;
    }
    return decision;
}

QList<std::pair<QString, int>> NotificationRate::due(qint64 now)
{
    QList<std::pair<QString, int>> due;
    for (auto it = m_sites.begin(); it != m_sites.end(); ++it) {
        Site &s = it.value();
        if (s.held > 0 && now - s.lastShown >= IntervalMs) {
            due.append({it.key(), std::exchange(s.held, 0)});
            s.lastShown = now;
        }
    }
    return due;
}

bool NotificationRate::holding() const
{
    return std::any_of(m_sites.cbegin(), m_sites.cend(), [](const Site &s) { return s.held > 0; });
}

void NotificationRate::answer(const QString &site, bool allowed)
{
    Site &s = m_sites[site];
    s.asked = true;
    s.blocked = !allowed;
    if (s.blocked)
        s.held = 0;
}

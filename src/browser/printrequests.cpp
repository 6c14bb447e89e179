/*
 * Tracks, per page, when a dialog it caused was closed and whether it is refused; pages are keyed
 * by pointer and kept until the user acts on them.
 */
#include "browser/printrequests.h"

bool PrintRequests::request(const BrowserControl *page, qint64 now)
{
    if (m_refused.contains(page))
        return false;
    const auto dismissed = m_dismissed.constFind(page);
    if (dismissed != m_dismissed.cend() && now - *dismissed < QuietMs) {
        m_refused.insert(page);
        return false;
    }
    return true;
}

void PrintRequests::dismissed(const BrowserControl *page, qint64 now)
{
    m_dismissed.insert(page, now);
}

void PrintRequests::userActed(const BrowserControl *page)
{
    m_dismissed.remove(page);
    m_refused.remove(page);
}

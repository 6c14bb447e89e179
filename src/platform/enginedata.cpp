/*
 * Clears the engine profile's visited links, cookies and cache, by kind and from a given time.
 * attach must come first: it records when tracking began and watches the cookie store. Each cookie
 * is kept under its name, domain and path with the time it was seen, and visits are noted through
 * noteVisit. No time, or a time at or before the start, clears a kind wholesale; a later time
 * clears only what was noted since.
 */
#include "platform/enginedata.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

void EngineData::attach(QWebEngineProfile *profile)
{
    m_profile = profile;
    m_started = QDateTime::currentDateTime();
    QWebEngineCookieStore *cookies = profile->cookieStore();
    connect(cookies, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie &cookie) {
        // A cookie set again under the same key replaces its entry, so its time is that of the
        // latest setting.
        m_cookies.insert(key(cookie), SeenCookie{cookie, QDateTime::currentDateTime()});
    });
    connect(cookies, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie &cookie) { m_cookies.remove(key(cookie)); });
}

void EngineData::noteVisit(const QUrl &url)
{
    m_visits.append(Visit{QDateTime::currentDateTime(), url});
}

BrowsingDataKinds EngineData::holds() const
{
    return BrowsingData::Visits | BrowsingData::Cookies | BrowsingData::Cache;
}

void EngineData::clear(BrowsingDataKinds kinds, const QDateTime &since)
{
    // Before attach there is no profile, so clearing does nothing.
    if (!m_profile)
        return;
    if (kinds.testFlag(BrowsingData::Visits))
        clearVisits(since);
    if (kinds.testFlag(BrowsingData::Cookies))
        clearCookies(since);
    if (kinds.testFlag(BrowsingData::Cache))
        m_profile->clearHttpCache();
}

QByteArray EngineData::key(const QNetworkCookie &cookie)
{
    return cookie.name() + '\n' + cookie.domain().toUtf8() + '\n' + cookie.path().toUtf8();
}

bool EngineData::allSince(const QDateTime &since) const
{
    // Data from before attach has no time of its own, so any since not after m_started must cover
    // it all.
    return !since.isValid() || since <= m_started;
}

void EngineData::clearVisits(const QDateTime &since)
{
    if (allSince(since)) {
        m_profile->clearAllVisitedLinks();
        m_visits.clear();
        return;
    }
    QList<QUrl> urls;
    for (const Visit &visit : std::as_const(m_visits)) {
        if (visit.at >= since)
            urls.append(visit.url);
    }
    // The list keeps only visits older than since, matching the links just cleared.
    m_visits.removeIf([&since](const Visit &visit) { return visit.at >= since; });
    m_profile->clearVisitedLinks(urls);
}

void EngineData::clearCookies(const QDateTime &since)
{
    QWebEngineCookieStore *store = m_profile->cookieStore();
    if (allSince(since)) {
        store->deleteAllCookies();
        return;
    }
    for (const SeenCookie &seen : std::as_const(m_cookies)) {
        // Only cookies seen since attach can be picked out by time.
        if (seen.at >= since)
            store->deleteCookie(seen.cookie);
    }
}

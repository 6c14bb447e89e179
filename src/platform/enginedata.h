#pragma once

#include "platform/clearabledata.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>

class QWebEngineProfile;

// What the engine's profile keeps of the user's browsing: the marks of visited links, the
// cookies and the cache. The engine tells neither when a cookie was set nor when a link was
// visited, so both are noted as they happen; what was there before the engine started counts
// as coming at its start. The cache can only be cleared whole.
class EngineData : public QObject, public ClearableData
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts keeping track of the profile's data, from now on.
    void attach(QWebEngineProfile *profile);
    void noteVisit(const QUrl &url);

    BrowsingDataKinds holds() const override;
    void clear(BrowsingDataKinds kinds, const QDateTime &since) override;

private:
    struct Visit
    {
        QDateTime at;
        QUrl url;
    };
    struct SeenCookie
    {
        QNetworkCookie cookie;
        QDateTime at;
    };
    static QByteArray key(const QNetworkCookie &cookie);
    // Whether everything there is counts as coming since then.
    bool allSince(const QDateTime &since) const;
    void clearVisits(const QDateTime &since);
    void clearCookies(const QDateTime &since);

    QWebEngineProfile *m_profile = nullptr;
    QDateTime m_started;
    QList<Visit> m_visits;
    QHash<QByteArray, SeenCookie> m_cookies;
};

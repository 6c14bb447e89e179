#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <utility>

// How many of a site's notifications reach the desktop: one a second at most, those that come
// meanwhile told as one ("5 more notifications from SITE", or the one itself when it is alone)
// at the end of that second. A site
// that sends more than MaxPerMinute in a minute is asked about, once; after Block, nothing of
// it is shown for the rest of the run.
class NotificationRate
{
public:
    static constexpr qint64 IntervalMs = 1000;
    static constexpr qint64 MinuteMs = 60000;
    static constexpr int MaxPerMinute = 30;

    enum class Verdict { Show, Hold, Drop };
    struct Decision
    {
        Verdict verdict = Verdict::Show;
        // The user is to be asked about the site now.
        bool ask = false;
    };

    // A notification of site comes at now (ms of a steady clock).
    Decision offer(const QString &site, qint64 now);
    // The sites whose held notifications are due to be told at now, with how many each has.
    QList<std::pair<QString, int>> due(qint64 now);
    // Whether any site has notifications held.
    bool holding() const;
    void answer(const QString &site, bool allowed);

private:
    struct Site
    {
        qint64 lastShown = -1;
        int held = 0;
        // When its notifications of the last minute came.
        std::deque<qint64> arrivals;
        bool asked = false;
        bool blocked = false;
    };
    QHash<QString, Site> m_sites;
};

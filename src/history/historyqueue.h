#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <list>
#include <optional>

// The work asked of the history thread, in the order asked. A page's title update that waits
// takes the place of one still waiting for the same page, so a page that renames itself all the
// time costs one update; title updates beyond a bound go oldest first. Any other work (a visit
// above all) is never dropped. Filled on one thread and emptied on another.
class HistoryQueue
{
public:
    struct Job
    {
        // A title update, for the page at url; empty for any other work.
        QString url;
        QString title;
        std::function<void()> work;
    };

    explicit HistoryQueue(int maxTitles) : m_maxTitles(maxTitles) {}

    // Each returns whether the queue was empty, so that its thread is to be woken.
    bool add(std::function<void()> work);
    bool addTitle(const QString &url, const QString &title);
    std::optional<Job> take();
    // The program ends: the title updates still waiting are let go.
    void dropTitles();
    qsizetype size() const;

private:
    using Jobs = std::list<Job>;
    bool push(Job job);
    void dropTitle(Jobs::iterator job);

    const int m_maxTitles;
    mutable QMutex m_mutex;
    Jobs m_jobs;
    int m_titles = 0;
    // The waiting title updates that a newer one for their page may replace: none from before
    // the latest other work, which may have changed the page.
    QHash<QString, Jobs::iterator> m_replaceable;
};

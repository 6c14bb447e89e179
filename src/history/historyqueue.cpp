/*
 * Holds the history thread's work in a list guarded by a mutex. Title updates carry a URL; they
 * are counted and indexed in m_replaceable, so a later update for the same page rewrites the
 * waiting job in place. Any other work carries an empty URL and a function, and it clears the
 * index, so a title update queued before that work is never replaced.
 */
#include "history/historyqueue.h"

#include <QMutexLocker>

#include <algorithm>

bool HistoryQueue::add(std::function<void()> work)
{
    QMutexLocker lock(&m_mutex);
    m_replaceable.clear();
    return push(Job{{}, {}, std::move(work)});
}

bool HistoryQueue::addTitle(const QString &url, const QString &title)
{
    QMutexLocker lock(&m_mutex);
    // A waiting update for this page takes the newer title and keeps its place in the list; no job
    // was added, so there is nothing to wake for.
    if (const auto waiting = m_replaceable.constFind(url); waiting != m_replaceable.cend()) {
        (*waiting)->title = title;
        return false;
    }
    if (m_titles >= m_maxTitles) {
        // At the bound, the oldest waiting title update is dropped to make room.
        dropTitle(std::find_if(m_jobs.begin(), m_jobs.end(), [](const Job &job) { return !job.url.isEmpty(); }));
    }
    const bool wasEmpty = push(Job{url, title, {}});
    ++m_titles;
    // prev(end) is the job just pushed; std::list iterators stay valid while other jobs are added
    // and removed.
    m_replaceable.insert(url, std::prev(m_jobs.end()));
    return wasEmpty;
}

std::optional<HistoryQueue::Job> HistoryQueue::take()
{
    QMutexLocker lock(&m_mutex);
    if (m_jobs.empty())
        return std::nullopt;
    Job job = std::move(m_jobs.front());
    if (!job.url.isEmpty()) {
        --m_titles;
        // The index entry is erased only when it points at this job, because a newer entry for the
        // same URL may point at a later job.
        if (const auto waiting = m_replaceable.constFind(job.url);
            waiting != m_replaceable.cend() && *waiting == m_jobs.begin())
            m_replaceable.erase(waiting);
    }
    m_jobs.pop_front();
    return job;
}

void HistoryQueue::dropTitles()
{
    QMutexLocker lock(&m_mutex);
    m_jobs.remove_if([](const Job &job) { return !job.url.isEmpty(); });
    m_titles = 0;
    m_replaceable.clear();
}

qsizetype HistoryQueue::size() const
{
    QMutexLocker lock(&m_mutex);
    return qsizetype(m_jobs.size());
}

bool HistoryQueue::push(Job job)
{
    const bool wasEmpty = m_jobs.empty();
    m_jobs.push_back(std::move(job));
    return wasEmpty;
}

void HistoryQueue::dropTitle(Jobs::iterator job)
{
    if (job == m_jobs.end())
        return;
    if (const auto waiting = m_replaceable.constFind(job->url); waiting != m_replaceable.cend() && *waiting == job)
        m_replaceable.erase(waiting);
    m_jobs.erase(job);
    --m_titles;
}

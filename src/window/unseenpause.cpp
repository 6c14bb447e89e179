/*
 * Pauses the listed timers while unseen; on being seen, restarts only those it stopped, skipping
 * any destroyed meanwhile.
 */
#include "window/unseenpause.h"

#include <utility>

UnseenPause::UnseenPause(const QList<QTimer *> &timers, QObject *parent) : QObject(parent), m_timers(timers)
{
}

void UnseenPause::setSeen(bool seen)
{
    if (seen) {
        for (const QPointer<QTimer> &timer : std::exchange(m_stopped, {}))
            if (timer)
                timer->start();
        return;
    }
    for (QTimer *timer : std::as_const(m_timers)) {
        if (timer->isActive() && !m_stopped.contains(timer)) {
            timer->stop();
            m_stopped << timer;
        }
    }
}

#include "platform/titlerate.h"

#include <utility>

TitleRate::TitleRate(QObject *parent) : QObject(parent)
{
    m_hold.setSingleShot(true);
    // A coarse timer may end up to 5 % early, which would let two titles through within one
    // interval.
    m_hold.setTimerType(Qt::PreciseTimer);
    connect(&m_hold, &QTimer::timeout, this, &TitleRate::release);
}

void TitleRate::offer(const QString &title)
{
    m_held = title;
    if (m_hold.isActive())
        return;
    const qint64 since = m_last.isValid() ? m_last.elapsed() : IntervalMs;
    if (since >= IntervalMs)
        release();
    else
        m_hold.start(int(IntervalMs - since));
}

void TitleRate::pass(const QString &title)
{
    m_held = title;
    m_hold.stop();
    release();
}

void TitleRate::drop()
{
    m_hold.stop();
    m_held.clear();
}

void TitleRate::release()
{
    m_last.start();
    emit passed(std::exchange(m_held, QString()));
}

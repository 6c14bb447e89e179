/*
 * Draws uniform doubles from a 64-bit Mersenne Twister seeded from the clock.
 */
#include "platform/randomsource.h"

#include <QDateTime>

void SystemRandom::seedFromTimer()
{
    m_engine.seed(static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()));
}

double SystemRandom::next()
{
    return m_uniform(m_engine);
}

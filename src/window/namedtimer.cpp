/*
 * Builds a parent-owned QTimer with name and interval, started only when asked.
 */
#include "window/namedtimer.h"

#include <QTimer>

QTimer *NamedTimer(const QString &name, int interval, bool running, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(interval);
    if (running)
        timer->start();
    return timer;
}

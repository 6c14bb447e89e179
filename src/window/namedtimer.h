#pragma once

#include <QString>

class QObject;
class QTimer;

// One of the window's timers, under its name, started at once or left for its owner to start.
QTimer *NamedTimer(const QString &name, int interval, bool running, QObject *parent);

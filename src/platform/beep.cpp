/*
 * Plays the platform's default beep through Qt's application-wide beep.
 */
#include "platform/beep.h"

#include <QApplication>

void SystemBeep::beep()
{
    QApplication::beep();
}

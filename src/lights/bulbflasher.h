#pragma once

#include <QObject>

class BrowserWindowSet;
class ImageControl;
class Navigation;
class QTimer;

// Blinks the bulbs of the current window whose pages are still loading, on every tick of the
// flasher timer, and ends the blinking once the window's browser is idle.
class BulbFlasher : public QObject
{
    Q_OBJECT
public:
    BulbFlasher(const BrowserWindowSet &windows, Navigation &navigation, QTimer &TimerBulbFlasher,
                ImageControl &ImgStop, QObject *parent = nullptr);

    void TimerBulbFlasherTimer();

private:
    const BrowserWindowSet &m_windows;
    Navigation &m_navigation;
    QTimer &m_timer;
    ImageControl &m_ImgStop;
};

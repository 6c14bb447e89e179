#pragma once

#include <QObject>

class BrowserWindowSet;
class BulbPainter;
class ImageControl;
class QTimer;

// Blinks the bulbs of the current window whose pages are still loading, on every tick of the
// flasher timer, and ends the blinking once the window's browser is idle.
class BulbFlasher : public QObject
{
    Q_OBJECT
public:
    BulbFlasher(BrowserWindowSet &windows, BulbPainter &painter, QTimer &TimerBulbFlasher, ImageControl &ImgStop,
                QObject *parent = nullptr);

    void TimerBulbFlasherTimer();
    // Lights every pending bulb of a window for good and forgets it; no navigation of the
    // window counts as in progress any more.
    void ClearPendingBulbs(qint16 index);

private:
    BrowserWindowSet &m_windows;
    BulbPainter &m_painter;
    QTimer &m_timer;
    ImageControl &m_ImgStop;
};

#include "lights/bulbflasher.h"

#include "browser/browserwindowset.h"
#include "browser/navigation.h"
#include "platform/browsercontrol.h"
#include "widgets/lightcontrol.h"

#include <QTimer>

BulbFlasher::BulbFlasher(const BrowserWindowSet &windows, Navigation &navigation, QTimer &TimerBulbFlasher,
                         ImageControl &ImgStop, QObject *parent)
    : QObject(parent), m_windows(windows), m_navigation(navigation), m_timer(TimerBulbFlasher), m_ImgStop(ImgStop)
{
}

void BulbFlasher::TimerBulbFlasherTimer()
{
    const qint16 w = m_windows.gCurBrowser();
    // The busy period may end without a finished report for every navigation in it; the engine's
    // own idea of being busy settles it. The window's StopShown stays as it was.
    if (!m_windows.Browser(w)->Busy()) {
        m_navigation.settlePending(w);
        m_timer.stop();
        m_ImgStop.hide();
        return;
    }
    m_navigation.flashPending(w);
}

#include "lights/bulbflasher.h"

#include "browser/browserwindowset.h"
#include "lights/bulbpainter.h"
#include "platform/browsercontrol.h"
#include "widgets/lightcontrol.h"

#include <QTimer>

BulbFlasher::BulbFlasher(BrowserWindowSet &windows, BulbPainter &painter, QTimer &TimerBulbFlasher,
                         ImageControl &ImgStop, QObject *parent)
    : QObject(parent), m_windows(windows), m_painter(painter), m_timer(TimerBulbFlasher), m_ImgStop(ImgStop)
{
}

void BulbFlasher::TimerBulbFlasherTimer()
{
    const qint16 w = m_windows.gCurBrowser();
    // The busy period may end without a finished report for every navigation in it; the engine's
    // own idea of being busy settles it. The window's StopShown stays as it was.
    if (!m_windows.Browser(w)->Busy()) {
        ClearPendingBulbs(w);
        m_timer.stop();
        m_ImgStop.hide();
        return;
    }
    BrowserWindow &record = m_windows.gBrowserWindows(w);
    // A position that two entries point to (the ring came round while an early load was still
    // pending) toggles twice, so it shows no change.
    for (const BulbsByUrl::Entry &entry : record.PendingBulbs.entries()) {
        BulbLink &link = record.Bulb(entry.second);
        link.State = link.State == BulbLink::Lit ? BulbLink::Dark : BulbLink::Lit;
        m_painter.DrawBulb(entry.second);
    }
}

void BulbFlasher::ClearPendingBulbs(qint16 index)
{
    BrowserWindow &w = m_windows.gBrowserWindows(index);
    while (w.PendingBulbs.count() > 0) {
        const qint16 k = w.PendingBulbs.takeLast().second;
        w.Bulb(k).State = BulbLink::Lit;
        if (index == m_windows.gCurBrowser())
            m_painter.DrawBulb(k);
    }
    w.BusyCount = 0;
}

#include "history/windowrestore.h"

#include "browser/browserwindowset.h"
#include "history/windowstate.h"
#include "lights/bulbring.h"

void RestoreWindows(BrowserWindowSet &windows, const BulbRing &ring, const WindowState &state)
{
    for (const SavedWindow &saved : state.windows) {
        qint16 index = saved.number;
        // Only the current window's browser instance is made now: the others cost nothing
        // until they are first selected.
        if (index > windows.gWindowSlots()) {
            index = saved.number == state.current ? windows.CreateBrowserWindow() : windows.CreateDeferredWindow();
            if (index == 0)
                break;
            windows.placeOnBrowserArea(index);
        }
        BrowserWindow &w = windows.gBrowserWindows(index);
        // A ring drawn for a larger screen keeps the positions this one has.
        for (const SavedBulb &bulb : saved.bulbs) {
            if (bulb.position > ring.gBulbCount)
                continue;
            BulbLink &link = w.Bulb(bulb.position);
            link.InUse = true;
            link.URL = bulb.url;
            link.Title = bulb.title;
            link.Color = bulb.color;
            link.Side = ring.BulbRegion(bulb.position);
            link.State = BulbLink::Lit;
        }
        w.LastBulb = saved.lastBulb <= ring.gBulbCount ? saved.lastBulb : 0;
        w.AddressText = saved.address;
        if (!saved.address.isEmpty())
            w.PageToResume = ResumePage{saved.address};
    }

    const qint16 current = qMin(state.current, windows.gWindowSlots());
    if (current == windows.gCurBrowser())
        windows.ShowCurrentRecord();
    else if (current > 0)
        windows.SelectBrowserWindow(current);
}

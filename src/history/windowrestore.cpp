#include "history/windowrestore.h"

#include "browser/browserwindowset.h"
#include "history/windowstate.h"
#include "lights/bulbring.h"
#include "platform/addresstext.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

// Blank windows the status bar names by number before it only counts the rest.
constexpr qsizetype BlankWindowsNamed = 10;

} // namespace

QList<qint16> RestoreWindows(BrowserWindowSet &windows, const BulbRing &ring, const WindowState &state)
{
    QList<qint16> blank;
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
        // The file is read as any outside input: a script or a page made of the address itself
        // runs when the window is selected, so only what a start may open comes back.
        if (saved.address.isEmpty())
            continue;
        if (!IsOpenableAddress(QUrl(saved.address))) {
            blank << index;
            continue;
        }
        w.AddressText = saved.address;
        w.PageToResume = ResumePage{saved.address};
    }

    const qint16 current = qMin(state.current, windows.gWindowSlots());
    if (current == windows.gCurBrowser())
        windows.ShowCurrentRecord();
    else if (current > 0)
        windows.SelectBrowserWindow(current);
    return blank;
}

QString RestoreNotes(qsizetype droppedWindows, const QList<qint16> &blank)
{
    QStringList notes;
    if (droppedWindows > 0)
        notes << QObject::tr("the %1 oldest windows were left out").arg(droppedWindows);
    if (!blank.isEmpty()) {
        QStringList numbers;
        for (qint16 number : blank.first(std::min<qsizetype>(blank.size(), BlankWindowsNamed)))
            numbers << QString::number(number);
        if (blank.size() > BlankWindowsNamed)
            numbers << QObject::tr("%1 more").arg(blank.size() - BlankWindowsNamed);
        notes << QObject::tr("not opened again, as their addresses are no web pages or files: windows %1")
                     .arg(numbers.join(QStringLiteral(", ")));
    }
    return notes.join(QStringLiteral("; "));
}

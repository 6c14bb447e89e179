#include "history/windowrestore.h"

#include "browser/browserwindowset.h"
#include "history/windowstate.h"
#include "platform/addresstext.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

// Blank windows the status bar names by number before it only counts the rest.
constexpr qsizetype BlankWindowsNamed = 10;

} // namespace

QList<qint16> RestoreWindows(BrowserWindowSet &windows, const WindowState &state)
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
        QList<RestoredBulb> bulbs;
        for (const SavedBulb &bulb : saved.bulbs)
            bulbs.append(RestoredBulb{bulb.position, bulb.url, bulb.title, bulb.color});
        // The file is read as any outside input: a script or a page made of the address itself
        // runs when the window is selected, so only what a start may open comes back.
        const bool openable = saved.address.isEmpty() || IsOpenableAddress(QUrl(saved.address));
        if (!openable)
            blank << index;
        windows.restoreRecord(index, bulbs, saved.lastBulb, openable ? saved.address : QString());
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
        notes << QObject::tr("not opened again, as their addresses are neither web pages nor files: windows %1")
                     .arg(numbers.join(QStringLiteral(", ")));
    }
    return notes.join(QStringLiteral("; "));
}

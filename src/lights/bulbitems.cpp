/*
 * Keeps the accessible list entries in step with the current window's ring. scheduleUpdate folds
 * every request made before control returns to the event loop into one update. That update reuses
 * each position's entry, makes entries for newly used positions and deletes those for positions no
 * longer used. m_entries maps positions to entries, and newest and showFocus read it back to find
 * a bulb's entry or an entry's bulb.
 */
#include "lights/bulbitems.h"

#include "browser/browserwindowset.h"
#include "lights/bulbcaption.h"
#include "lights/bulbring.h"
#include "widgets/accessibleitem.h"
#include "widgets/focusring.h"
#include "widgets/picturebox.h"

#include <QTimer>

QString BulbItemName(const BrowserWindow &window, qint16 position)
{
    const QString caption = BulbCaption(window.Bulb(position));
    for (const BulbsByUrl::Entry &entry : window.PendingBulbs.entries()) {
        if (entry.second == position)
            return caption + QStringLiteral(", loading");
    }
    return caption;
}

BulbItems::BulbItems(Controls controls, const BrowserWindowSet &windows, const BulbRing &ring, QObject *parent)
    : QObject(parent), m_controls(controls), m_windows(windows), m_ring(ring)
{
}

void BulbItems::scheduleUpdate()
{
    // update clears m_scheduled itself, so a direct call to update also lets the next request
    // schedule again.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &BulbItems::update);
}

void BulbItems::update()
{
    m_scheduled = false;
    const qint16 current = m_windows.gCurBrowser();
    // With no current window, the list keeps whatever entries it had.
    if (current == 0)
        return;
    const BrowserWindow &w = m_windows.gBrowserWindows(current);
    QMap<qint16, AccessibleItem *> kept;
    QList<AccessibleItem *> entries;
    // Positions past the ring's bulb count get no entry, even when the window records them.
    const auto count = qint16(std::min<std::size_t>(w.Bulbs.size(), std::size_t(m_ring.gBulbCount)));
    for (qint16 b = 1; b <= count; ++b) {
        if (!w.Bulb(b).InUse)
            continue;
        // take removes the entry from m_entries, so whatever is left there after the loop belongs
        // to unused positions and is deleted.
        AccessibleItem *entry = m_entries.take(b);
        if (!entry) {
            entry = new AccessibleItem(QAccessible::ListItem, QString(), &m_controls.list);
            // The lambda keeps b, and the entry stays tied to that position because it is only
            // ever reused under the same key.
            connect(entry, &AccessibleItem::activated, this, [this, b] { emit revisitRequested(b); });
        }
        entry->setRect(cellOf(b));
        entry->setName(BulbItemName(w, b));
        kept.insert(b, entry);
        entries.append(entry);
    }
    // Places among the lights in use, as the list counts its entries.
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i]->setDescription(QStringLiteral("Light %1 of %2").arg(i + 1).arg(entries.size()));
    m_controls.list.setItems(entries);
    // Positions no longer in use.
    qDeleteAll(m_entries);
    m_entries = kept;
    emit updated();
}

AccessibleItem *BulbItems::newest() const
{
    const qint16 current = m_windows.gCurBrowser();
    // value gives nullptr when LastBulb has no entry, as for a position not in use.
    return current == 0 ? nullptr : m_entries.value(m_windows.gBrowserWindows(current).LastBulb);
}

QRect BulbItems::cellOf(qint16 position) const
{
    const qint16 region = m_ring.BulbRegion(position);
    const QPoint origin = BulbCellOrigin(m_ring, region, position);
    const QPoint strip = m_controls.RegionBulbs[region]->pos();
    return {strip + origin, QSize(BulbSize, BulbSize)};
}

void BulbItems::showFocus(const AccessibleItem *entry)
{
    // An entry not in the map counts as position 0 and region -1, which hides every ring.
    const qint16 position = entry ? m_entries.key(const_cast<AccessibleItem *>(entry), 0) : 0;
    const qint16 region = position == 0 ? -1 : m_ring.BulbRegion(position);
    for (qint16 r = 0; r < qint16(m_controls.rings.size()); ++r) {
        FocusRing *ring = m_controls.rings[r];
        if (r != region) {
            ring->hide();
            continue;
        }
        // Drawn inside the cell, on the part the strip shows: the strip is no thicker than a bulb.
        const QRect cell = QRect(BulbCellOrigin(m_ring, r, position), QSize(BulbSize, BulbSize))
                           & m_controls.RegionBulbs[r]->rect();
        const int inset = FocusRing::Edge + FocusRing::Thickness;
        ring->surround(cell.marginsRemoved(QMargins(inset, inset, inset, inset)));
    }
}

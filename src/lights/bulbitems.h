#pragma once

#include <QMap>
#include <QObject>

#include <array>

class AccessibleItem;
class BrowserWindowSet;
class FocusRing;
class PictureBox;
struct BrowserWindow;
struct BulbRing;

// What a bulb in use is called to assistive technology: its caption, and "loading" while its
// page is pending.
QString BulbItemName(const BrowserWindow &window, qint16 position);

// The current window's bulbs as the entries of the "History" list, one for each bulb in use, in
// ring order from the top-left corner. Each entry is named by BulbItemName and described by its
// place among the bulbs in use ("Light 2 of 5"); activating one asks for its page again, as a double-click on the bulb does. The
// keyboard's place on a bulb is a focus ring drawn in the bulb's cell on its strip.
class BulbItems : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        AccessibleItem &list;
        const std::array<PictureBox *, 4> &RegionBulbs;
        // One ring on each strip, 0 top, 1 right, 2 bottom, 3 left.
        const std::array<FocusRing *, 4> &rings;
    };

    BulbItems(Controls controls, const BrowserWindowSet &windows, const BulbRing &ring, QObject *parent = nullptr);

    // The current window's ring changed somewhere: the list follows once control returns to the
    // event loop, for every change made until then.
    void scheduleUpdate();
    // Brings the list in line with the current window's ring at once.
    void update();
    // The entry of the newest bulb; nullptr when the window has none.
    AccessibleItem *newest() const;
    // Draws the keyboard's place on an entry's bulb; nullptr for none.
    void showFocus(const AccessibleItem *entry);

signals:
    void revisitRequested(qint16 position);
    // The list was brought in line with the ring.
    void updated();

private:
    QRect cellOf(qint16 position) const;

    Controls m_controls;
    const BrowserWindowSet &m_windows;
    const BulbRing &m_ring;
    QMap<qint16, AccessibleItem *> m_entries;
    bool m_scheduled = false;
};

#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class AccessibleItem;
class QKeyEvent;
class QWidget;

// The keyboard's place among the entries of a drawn list. While it is there the window itself
// holds the keyboard focus: Left and Right move along the list (round from either end, or
// stopping there), Enter activates the entry as a click would, Esc leaves. Whoever owns the list
// draws the place.
class ItemCursor : public QObject
{
    Q_OBJECT
public:
    // Shows the focus on an entry; nullptr hides it.
    using ShowFocus = std::function<void(const AccessibleItem *)>;

    ItemCursor(QWidget &window, AccessibleItem &list, ShowFocus showFocus, QObject *parent = nullptr);

    // Takes the keyboard to an entry of the list; false, and nothing changed, for none.
    bool enter(AccessibleItem *entry);
    bool isActive() const { return m_active; }
    AccessibleItem *current() const { return m_current; }
    // Keys for the window while the cursor is active; true when the key is used up.
    bool keyPressed(const QKeyEvent &key);
    // Steps stop at either end, which is said by endReached, rather than going round.
    void stopAtEnds() { m_stopAtEnds = true; }
    // Moves this many entries along the list, round from either end unless it stops there.
    void step(qsizetype by);
    // The keyboard is elsewhere now: the place is hidden.
    void leave();
    // The list changed: the place is shown anew, on the last entry when its own has gone.
    void listChanged();

signals:
    // The keyboard left the list by Enter or Esc, for the page.
    void finished();
    // A step would have gone past the first entry, or the last: the place stays.
    void endReached(bool last);

private:
    void moveTo(AccessibleItem *entry);

    QWidget &m_window;
    AccessibleItem &m_list;
    ShowFocus m_showFocus;
    QPointer<AccessibleItem> m_current;
    bool m_active = false;
    bool m_stopAtEnds = false;
};

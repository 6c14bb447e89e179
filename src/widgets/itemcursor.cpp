/*
 * Runs a keyboard cursor over the entries of an AccessibleItem list while the window itself holds
 * the focus. enter turns the cursor on. The window must pass its key presses to keyPressed, which
 * steps along the list, activates an entry or leaves. Focus moving to any other widget also
 * leaves. moveTo clears the old entry's focus flag, tells the owner through ShowFocus, and sets
 * the new entry's flag.
 */
#include "widgets/itemcursor.h"

#include "widgets/accessibleitem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

ItemCursor::ItemCursor(QWidget &window, AccessibleItem &list, ShowFocus showFocus, QObject *parent)
    : QObject(parent), m_window(window), m_list(list), m_showFocus(std::move(showFocus))
{
    // Any other widget taking the focus (a click, Tab, a key of the window) ends the cursor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // This also covers focus going to no widget at all, because now is then null.
        if (m_active && now != &m_window)
            leave();
    });
}

bool ItemCursor::enter(AccessibleItem *entry)
{
    // An entry that is not in the list is refused and nothing changes.
    if (!entry || !m_list.items().contains(entry))
        return false;
    // The cursor is marked active before the window takes focus, and because the handler above
    // sees the window itself, it does not leave.
    m_active = true;
    m_window.setFocus(Qt::ShortcutFocusReason);
    moveTo(entry);
    return true;
}

void ItemCursor::moveTo(AccessibleItem *entry)
{
    if (m_current && m_current != entry)
        m_current->setFocus(false);
    m_current = entry;
    m_showFocus(entry);
    if (entry)
        entry->setFocus(true);
}

void ItemCursor::leave()
{
    m_active = false;
    moveTo(nullptr);
}

bool ItemCursor::keyPressed(const QKeyEvent &key)
{
    if (!m_active || !m_window.hasFocus())
        return false;
    // Only Shift, Ctrl, Alt and Meta count, so the keypad modifier does not block keypad Enter or
    // the arrow keys.
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Left:
        step(-1);
        return true;
    case Qt::Key_Right:
        step(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The entry is kept before leave clears it, and finished comes before activate, so the
        // page sees the cursor gone when the entry acts.
        AccessibleItem *entry = m_current;
        leave();
        emit finished();
        if (entry)
            entry->activate();
        return true;
    }
    case Qt::Key_Escape:
        leave();
        emit finished();
        return true;
    default:
        return false;
    }
}

void ItemCursor::step(qsizetype by)
{
    const QList<AccessibleItem *> &entries = m_list.items();
    if (entries.isEmpty())
        return;
    // A current entry that is null or has left the list gives -1, and the cursor then goes to the
    // last entry.
    const qsizetype at = entries.indexOf(m_current.data());
    const qsizetype count = entries.size();
    if (at < 0) {
        moveTo(entries.last());
        return;
    }
    const qsizetype to = at + by;
    // With stops on, for example at 4 of 5 stepping by 1, endReached(true) is emitted and the
    // cursor stays.
    if (m_stopAtEnds && (to < 0 || to >= count)) {
        emit endReached(to >= count);
        return;
    }
    // This wraps both ways: at 0 of 5 stepping by -1 gives (-1 % 5 + 5) % 5 = 4.
    moveTo(entries[(to % count + count) % count]);
}

void ItemCursor::listChanged()
{
    if (!m_active)
        return;
    const QList<AccessibleItem *> &entries = m_list.items();
    // The current entry is kept if it is still listed; otherwise the cursor takes the last entry,
    // or none for an empty list.
    moveTo(entries.contains(m_current.data()) ? m_current.data() : (entries.isEmpty() ? nullptr : entries.last()));
}

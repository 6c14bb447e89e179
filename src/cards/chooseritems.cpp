/*
 * Gives the card chooser's panel and designs an accessible form and a keyboard. The constructor
 * names the panel, makes one button item per design that follows its image and passes activation
 * on as a click, and counts the designs in the first row. An item cursor moves a focus ring over
 * those items: it enters on the first design when the chooser opens and leaves when it closes.
 * Between those two, the panel's event filter turns keys into cursor steps.
 */
#include "cards/chooseritems.h"

#include "cards/cardchooser.h"
#include "widgets/accessibleitem.h"
#include "widgets/focusring.h"
#include "widgets/itemcursor.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QKeyEvent>

#include <algorithm>

QString ChooserItems::DesignName(qint16 design)
{
    static const std::array<QString, CardDesigns> names{
        QStringLiteral("Candy cane"), QStringLiteral("Chili pepper"), QStringLiteral("Smiling face"),
        QStringLiteral("Heart"),      QStringLiteral("Holly"),        QStringLiteral("Tree ornament"),
        QStringLiteral("Gift-bringer"), QStringLiteral("Snowman"),    QStringLiteral("Stocking"),
        QStringLiteral("Sun")};
    // design runs from 1, so the array index is one less; at() throws on a number outside 1 to
    // CardDesigns.
    return names.at(design - 1);
}

ChooserItems::ChooserItems(PictureBox &PicEditCard, const std::array<ImageControl *, CardDesigns> &ImgCardOrig,
                           CardChooser &chooser, FocusRing &ring, QObject *parent)
    : QObject(parent), m_panel(PicEditCard)
{
    PicEditCard.setAccessibleRole(QAccessible::Dialog);
    PicEditCard.setAccessibleName(QStringLiteral("Pick a card style"));
    PicEditCard.setAccessibleDescription(
        QStringLiteral("Choose a card with the arrow keys and Enter, or press Esc for none"));

    m_designs = (new AccessibleItems(PicEditCard))->add(QAccessible::Grouping, QStringLiteral("Card styles"));
    for (qint16 design = 1; design <= CardDesigns; ++design) {
        ImageControl &control = *ImgCardOrig[design - 1];
        auto *entry = new AccessibleItem(QAccessible::Button, DesignName(design), m_designs);
        entry->follow(control);
        connect(entry, &AccessibleItem::activated, &control, &LightControl::clicked);
        m_designs->addItem(entry);
    }
    const int firstTop = ImgCardOrig[0]->top();
    // Designs sharing the first design's top make one row, and Up and Down step by this count:
    // with five per row, Down moves five items on.
    m_perRow = std::count_if(ImgCardOrig.cbegin(), ImgCardOrig.cend(),
                             [firstTop](const ImageControl *design) { return design->top() == firstTop; });

    m_cursor = new ItemCursor(
        PicEditCard, *m_designs,
        [&ring](const AccessibleItem *entry) {
            if (entry)
                ring.surround(entry->rect());
            else
                ring.hide();
        },
        this);
    // The keyboard starts on the first design, and leaves the panel with it.
    connect(&chooser, &CardChooser::opened, m_cursor,
            [cursor = m_cursor, designs = m_designs] { cursor->enter(designs->items().first()); });
    connect(&chooser, &CardChooser::closed, m_cursor, &ItemCursor::leave);
    PicEditCard.installEventFilter(this);
}

bool ChooserItems::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the panel, while the cursor is on a design, are taken; everything else
    // passes on untouched.
    if (watched != &m_panel || event->type() != QEvent::KeyPress || !m_cursor->isActive())
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped so that arrows on the number pad count as keys with no modifier.
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    // Tab stays among the designs, as in any dialog that holds the keyboard.
    if (key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && held == Qt::ShiftModifier)) {
        m_cursor->step(-1);
        return true;
    }
    if (held != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Tab:
        m_cursor->step(1);
        return true;
    case Qt::Key_Up:
        m_cursor->step(-m_perRow);
        return true;
    case Qt::Key_Down:
        m_cursor->step(m_perRow);
        return true;
    default:
        // Other keys, such as Left, Right and Enter, go to the cursor, whose answer says whether
        // the key was used.
        return m_cursor->keyPressed(key);
    }
}

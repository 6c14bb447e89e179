#include "cards/carditems.h"

#include "cards/sitecards.h"
#include "widgets/accessibleitem.h"
#include "widgets/focusring.h"
#include "widgets/lightcontrol.h"

#include <QWidget>

CardItems::CardItems(AccessibleItem &group, SiteCards &cards, const QList<ImageControl *> &ImgCard, FocusRing &ring,
                     QObject *parent)
    : QObject(parent), m_group(group), m_cards(cards), m_ImgCard(ImgCard), m_ring(ring)
{
    connect(&cards, &SiteCards::cardAdded, this, &CardItems::cardAdded);
}

void CardItems::cardAdded(qint16 index)
{
    const SiteCard &card = m_cards.CardList(index);
    const QString title = card.Title.isEmpty() ? card.Url : card.Title;
    auto *entry = new AccessibleItem(QAccessible::Link, QStringLiteral("Card: ") + title, &m_group);
    entry->follow(*m_ImgCard[index]);
    SiteCards *cards = &m_cards;
    connect(entry, &AccessibleItem::activated, cards, [cards, index] { cards->OpenCard(index); });
    m_group.addItem(entry);
    emit changed();
}

AccessibleItem *CardItems::first() const
{
    return m_group.items().isEmpty() ? nullptr : m_group.items().first();
}

void CardItems::showFocus(const AccessibleItem *entry)
{
    if (!entry) {
        m_ring.hide();
        return;
    }
    // A card at the window's edge keeps its ring in sight.
    m_ring.surround(entry->rect(), entry->window()->rect());
    // Above the card, which comes to the front when pressed.
    m_ring.bringToFront();
}

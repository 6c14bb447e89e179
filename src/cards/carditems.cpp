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
    connect(&cards, &SiteCards::cardsLoaded, this, [this] {
        nameAll();
        emit changed();
    });
}

void CardItems::cardAdded(qint16 index)
{
    auto *entry = new AccessibleItem(QAccessible::Link, QString(), &m_group);
    entry->follow(*m_ImgCard[index]);
    SiteCards *cards = &m_cards;
    connect(entry, &AccessibleItem::activated, cards, [cards, index] { cards->OpenCard(index); });
    m_group.addItem(entry);
    // A full sites file is named once it is all on the window, not again for every card.
    if (m_cards.loading())
        return;
    nameAll();
    emit changed();
}

void CardItems::nameAll()
{
    // Every card's place counts the cards there are.
    const QList<AccessibleItem *> &entries = m_group.items();
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i]->setName(tr("Card %1 of %2: %3").arg(i + 1).arg(entries.size()).arg(m_cards.CardName(qint16(i + 1))));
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

#pragma once

#include <QList>
#include <QObject>

class AccessibleItem;
class FocusRing;
class ImageControl;
class SiteCards;

// The cards as links for assistive technology and the keyboard, one for each card in the order
// they were made, each named with its place and page: "Card 2 of 3: TITLE" (its address when it
// has no title), so that two cards of one page can be told apart. Activating one opens its page
// as a click does. The keyboard's place on a card is a focus ring around it.
class CardItems : public QObject
{
    Q_OBJECT
public:
    CardItems(AccessibleItem &group, SiteCards &cards, const QList<ImageControl *> &ImgCard, FocusRing &ring,
              QObject *parent = nullptr);

    // The card made first; nullptr when there is none.
    AccessibleItem *first() const;
    void showFocus(const AccessibleItem *entry);

signals:
    // The list of cards changed.
    void changed();

private:
    void cardAdded(qint16 index);
    void nameAll();

    AccessibleItem &m_group;
    SiteCards &m_cards;
    const QList<ImageControl *> &m_ImgCard;
    FocusRing &m_ring;
};

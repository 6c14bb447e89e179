#pragma once

#include "cards/sitecard.h"
#include "lights/nodroprects.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSet>
#include <QString>

#include <array>
#include <functional>

class BrowserWindowSet;
class CardChooser;
class ImageControl;
class LightControl;
class QWidget;
class StatusBar;
struct DragState;

// What the cards take from start-up.
struct CardsGlobals
{
    qint16 gTwipsPerPixelX = 15;
    qint16 gTwipsPerPixelY = 15;
    // Where the cards are kept; with no path, none are read and none are kept.
    QString gSitesFilePath;
};

// The cards on the main window: each a link to a page, opened by a click, moved by dragging,
// made from a bulb dropped on the window, and kept in the sites file from one run to the next.
// Card i (from 1) is shown by ImgCard(i).
class SiteCards : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QList<ImageControl *> &ImgCard;
        const std::array<ImageControl *, CardDesigns> &ImgCardOrig;
        StatusBar &statusBar;
        BrowserWindowSet &windows;
        const NoDropRects &noDropRects;
        DragState &drag;
        CardChooser &chooser;
        // A new, hidden element of ImgCard; nullptr when no more can be made.
        std::function<ImageControl *()> loadCardImage;
        // What a question about a card is asked over.
        QWidget &window;
    };

    static inline const QString GotoHint = QStringLiteral("Goto: ");
    // Pointer moves up to this far from the press, on both axes, leave a card where it is.
    static constexpr int DragThresholdTwips = 3;
    static constexpr qint16 CardSize = 32;

    SiteCards(Controls controls, CardsGlobals globals, QObject *parent = nullptr);

    void LoadSiteCards();
    void SaveDesktopCards();
    // A bulb carrying url and caption was dropped at a window point outside the no-drop
    // rectangles: the user picks a design and the card lies centred on the drop point. Of a
    // private window's page, only once the user said yes to keeping it.
    void CreateCardFromBulb(const QString &url, const QString &caption, qint16 dropX, qint16 dropY);

    // Takes the pointer events of a new element of ImgCard.
    void WatchCard(qint16 index, LightControl *card);
    // Pointer events on ImgCard(index), positions in pixels relative to the card.
    void CardPressed(qint16 index, Qt::MouseButton button, QPointF pos);
    void CardMoved(qint16 index, QPointF pos);
    void CardReleased(qint16 index, Qt::MouseButton button, QPointF pos);
    void CardClicked(qint16 index);
    // Opens a card's page in the current window, as a click on it does.
    void OpenCard(qint16 index);
    // A card of the current window's page, made as a drop of its newest bulb would make it, at
    // the first free place of the margins (window rectangles) clear of the controls there.
    void CreateCardOfPage(const QList<QRect> &margins, const QList<QRect> &controls);

    qint16 CardCount() const { return qint16(m_cards.size()); }
    // The sites file lacks the card as it is on the window: a save failed.
    bool CardUnsaved(qint16 index) const;
    // Card 1 to CardCount.
    const SiteCard &CardList(qint16 index) const { return m_cards.at(index - 1); }
    // What a card is called to the user: its page's title, or its address for a page without one.
    QString CardName(qint16 index) const;

    static inline const QString NoRoomMessage = QStringLiteral("There is no free place for another card");
    static inline const QString UnsavedMessage = QStringLiteral("The card could not be saved: %1");

public:
    // While the sites file's cards are being put on the window, one after another.
    bool loading() const { return m_loading; }

signals:
    // Card index (from 1) is shown now.
    void cardAdded(qint16 index);
    // The cards of the sites file are all on the window.
    void cardsLoaded();
    // The user made card index, or asked for its page.
    void cardMade(qint16 index);
    void cardOpened(qint16 index);

private:
    void makeCard(const QString &url, const QString &caption, qint16 dropX, qint16 dropY);
    // Shows the card in a new image and adds it to the list; false, and nothing changed, when
    // no image could be made for it.
    bool addCard(const SiteCard &card);
    // Gives the card's image its design, with the sign of a card not saved when it is one.
    void showCard(qint16 index);
    // The platform reports pointer positions over a card in twips; whole pixels come from them.
    QPointF toTwips(QPointF pixels) const;
    QPoint toPixels(QPointF twips) const;

    Controls m_controls;
    CardsGlobals m_globals;
    QList<SiteCard> m_cards;
    // The cards as the sites file has them.
    QList<SiteCard> m_saved;
    // The cards shown with the sign of a card the file lacks.
    QSet<qint16> m_marked;
    // The file found at start held more than the cards read from it.
    bool m_keepFileAside = false;
    bool m_loading = false;
};

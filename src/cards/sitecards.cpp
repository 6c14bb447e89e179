#include "cards/sitecards.h"

#include "browser/browserwindowset.h"
#include "browser/statusbar.h"
#include "cards/cardchooser.h"
#include "cards/cardspot.h"
#include "cards/privatecardquestion.h"
#include "cards/sitesfile.h"
#include "cards/unsavedmark.h"
#include "lights/bulbcaption.h"
#include "lights/dragstate.h"
#include "platform/browsercontrol.h"
#include "widgets/controlpoint.h"
#include "widgets/lightcontrol.h"
#include "widgets/rounding.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>

SiteCards::SiteCards(Controls controls, CardsGlobals globals, QObject *parent)
    : QObject(parent), m_controls(std::move(controls)), m_globals(std::move(globals))
{
}

void SiteCards::LoadSiteCards()
{
    const QString &path = m_globals.gSitesFilePath;
    const SitesFileContents contents = ReadSitesFile(path);
    // A link is set aside when the cards are first saved, its target left alone: what it points
    // to is no file of ours to keep a copy of.
    m_keepFileAside = !contents.whole && QFile::exists(path) && !QFileInfo(path).isSymLink();
    m_saved = contents.cards;
    m_loading = true;
    for (const SiteCard &card : contents.cards) {
        if (!addCard(card))
            break;
    }
    m_loading = false;
    emit cardsLoaded();
    // Cards made but never saved get their chance when the program ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_saved != m_cards)
            SaveDesktopCards();
    });
}

void SiteCards::SaveDesktopCards()
{
    const QString &path = m_globals.gSitesFilePath;
    if (m_keepFileAside) {
        // What could not be read is not thrown away: the file is kept under another name before
        // it is first replaced. One that cannot be read can still be moved.
        const QString copy = SitesFileCopyPath(path);
        QFile::remove(copy);
        m_keepFileAside = !(QFile::copy(path, copy) || QFile::rename(path, copy));
    }
    const UserFileWrite written = m_keepFileAside
        ? UserFileWrite{false, tr("the earlier sites.evg, which could not be read, could not be kept aside"), {}}
        : WriteSitesFile(path, m_cards);
    if (written.link.found())
        m_controls.statusBar.SetStatusBarText(LinkSetAsideText(written.link));
    if (written)
        m_saved = m_cards;
    else
        m_controls.statusBar.SetStatusBarText(UnsavedMessage.arg(written.reason));
    // The cards on the window stay as they are; those the file lacks say so until it has them.
    for (int i = 1; i <= CardCount(); ++i) {
        if (CardUnsaved(qint16(i)) != m_marked.contains(qint16(i)))
            showCard(qint16(i));
    }
}

bool SiteCards::CardUnsaved(qint16 index) const
{
    return index > m_saved.size() || m_saved.at(index - 1) != m_cards.at(index - 1);
}

void SiteCards::showCard(qint16 index)
{
    const QPixmap &design = m_controls.ImgCardOrig[m_cards.at(index - 1).PictureIndex - 1]->picture();
    const bool unsaved = CardUnsaved(index);
    m_controls.ImgCard[index]->setPicture(unsaved ? UnsavedCardPicture(design) : design);
    if (unsaved)
        m_marked.insert(index);
    else
        m_marked.remove(index);
}

void SiteCards::CreateCardFromBulb(const QString &url, const QString &caption, qint16 dropX, qint16 dropY)
{
    const BrowserWindowSet &windows = m_controls.windows;
    if (windows.gBrowserWindows(windows.gCurBrowser()).isPrivate()) {
        PrivateCardQuestion::Ask(m_controls.window,
                                 [this, url, caption, dropX, dropY] { makeCard(url, caption, dropX, dropY); });
        return;
    }
    makeCard(url, caption, dropX, dropY);
}

void SiteCards::makeCard(const QString &url, const QString &caption, qint16 dropX, qint16 dropY)
{
    const qint16 choice = m_controls.chooser.GetCardPicture();
    if (choice <= 0)
        return;
    // Centred on the drop point, even where that puts part of the card outside the window.
    const SiteCard card{choice, url, caption, qint16(dropX - CardSize / 2), qint16(dropY - CardSize / 2)};
    if (!addCard(card))
        return;
    SaveDesktopCards();
    emit cardMade(CardCount());
}

bool SiteCards::addCard(const SiteCard &card)
{
    ImageControl *image = m_controls.loadCardImage();
    if (!image)
        return false;
    m_cards.append(card);
    image->bringToFront();
    showCard(CardCount());
    image->setGeometry(QRect(card.Left, card.Top, CardSize, CardSize));
    image->show();
    emit cardAdded(CardCount());
    return true;
}

QPointF SiteCards::toTwips(QPointF pixels) const
{
    return {pixels.x() * m_globals.gTwipsPerPixelX, pixels.y() * m_globals.gTwipsPerPixelY};
}

QPoint SiteCards::toPixels(QPointF twips) const
{
    return {RoundToInt32(twips.x()) / m_globals.gTwipsPerPixelX, RoundToInt32(twips.y()) / m_globals.gTwipsPerPixelY};
}

void SiteCards::WatchCard(qint16 index, LightControl *card)
{
    connect(card, &LightControl::mousePressed, this,
            [this, index](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF pos) {
                CardPressed(index, button, pos);
            });
    connect(card, &LightControl::mouseMoved, this,
            [this, index](Qt::MouseButtons, Qt::KeyboardModifiers, QPointF pos) { CardMoved(index, pos); });
    connect(card, &LightControl::mouseReleased, this,
            [this, index](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF pos) {
                CardReleased(index, button, pos);
            });
    connect(card, &LightControl::clicked, this, [this, index] { CardClicked(index); });
}

void SiteCards::CardPressed(qint16 index, Qt::MouseButton button, QPointF pos)
{
    if (button != Qt::LeftButton)
        return;
    ImageControl *card = m_controls.ImgCard[index];
    card->bringToFront();
    DragState &drag = m_controls.drag;
    drag.CardMouseDown = true;
    if (drag.Dragging)
        return;
    // A press starts afresh: a drag that ended with the card away from the pointer brought
    // no click to be ignored.
    drag.SuppressClick = false;
    drag.DragIndex = index;
    const QPointF twips = toTwips(pos);
    const QPoint pixels = toPixels(twips);
    drag.GrabX = qint16(pixels.x());
    drag.GrabY = qint16(pixels.y());
    drag.DownX = float(twips.x());
    drag.DownY = float(twips.y());
    drag.StartLeft = qint16(card->left());
    drag.StartTop = qint16(card->top());
}

void SiteCards::CardMoved(qint16 index, QPointF pos)
{
    DragState &drag = m_controls.drag;
    ImageControl *card = m_controls.ImgCard[index];
    const QPointF twips = toTwips(pos);
    if (drag.Dragging) {
        // The grabbed point stays under the pointer; the record changes only at the drop.
        const QPoint pixels = toPixels(twips);
        card->move(QPoint(card->left() + pixels.x() - drag.GrabX, card->top() + pixels.y() - drag.GrabY));
    } else if (drag.CardMouseDown) {
        // In twips, so that any move by a whole pixel starts the drag.
        if (RoundToInt32(std::abs(twips.x() - drag.DownX)) > DragThresholdTwips
            || RoundToInt32(std::abs(twips.y() - drag.DownY)) > DragThresholdTwips) {
            drag.Dragging = true;
            drag.DragIndex = index;
        }
    } else {
        m_controls.statusBar.SetStatusBarText(GotoHint + m_cards.at(index - 1).Title);
    }
}

void SiteCards::CardReleased(qint16 index, Qt::MouseButton button, QPointF pos)
{
    if (button != Qt::LeftButton)
        return;
    DragState &drag = m_controls.drag;
    drag.CardMouseDown = false;
    if (!drag.Dragging)
        return; // the click that follows opens the card
    drag.SuppressClick = true;
    drag.Dragging = false;

    ImageControl *card = m_controls.ImgCard[index];
    SiteCard &record = m_cards[index - 1];
    const QPoint pixels = toPixels(toTwips(pos));
    const QPoint drop = ControlPointToForm(card->geometry().topLeft(), pixels.x(), pixels.y());
    if (IsInBadDropRect(m_controls.noDropRects, qint16(drop.x()), qint16(drop.y()))) {
        card->move(QPoint(drag.StartLeft, drag.StartTop));
        record.Left = drag.StartLeft;
        record.Top = drag.StartTop;
        return;
    }
    record.Left = qint16(card->left());
    record.Top = qint16(card->top());
    SaveDesktopCards();
}

void SiteCards::CardClicked(qint16 index)
{
    DragState &drag = m_controls.drag;
    if (drag.SuppressClick) {
        drag.SuppressClick = false;
        return;
    }
    OpenCard(index);
}

void SiteCards::OpenCard(qint16 index)
{
    m_controls.windows.currentBrowser()->Navigate(m_cards.at(index - 1).Url);
    emit cardOpened(index);
}

QString SiteCards::CardName(qint16 index) const
{
    const SiteCard &card = CardList(index);
    return card.Title.isEmpty() ? card.Url : card.Title;
}

void SiteCards::CreateCardOfPage(const QList<QRect> &margins, const QList<QRect> &controls)
{
    const BrowserWindowSet &windows = m_controls.windows;
    const BrowserWindow &w = windows.gBrowserWindows(windows.gCurBrowser());
    if (w.LastBulb == 0 || !w.Bulb(w.LastBulb).InUse)
        return;
    QList<QRect> taken = controls;
    for (qint16 i = 1; i <= CardCount(); ++i)
        taken.append(m_controls.ImgCard[i]->geometry());
    const std::optional<QPoint> spot = FirstFreeCardSpot(margins, taken, m_controls.noDropRects, CardSize);
    if (!spot) {
        m_controls.statusBar.SetStatusBarText(NoRoomMessage);
        return;
    }
    // Copies: the ring may change while the chooser waits for the user.
    const BulbLink link = w.Bulb(w.LastBulb);
    CreateCardFromBulb(link.URL, BulbCaption(link), qint16(spot->x()), qint16(spot->y()));
}

/*
 * Builds, in the constructor, accessible items for the window's drawn controls and connects them
 * to the subsystems that change them. Buttons follow their image controls and click them when
 * activated. The bulbs and the cards each get an item list, a model that fills it, and an
 * ItemCursor that walks it and shows a focus ring. bindKeys then gives the cursors the first look
 * at keys and binds the commands that jump into the lists.
 */
#include "window/accessiblecontrols.h"

#include "browser/browserwindowset.h"
#include "browser/navigation.h"
#include "browser/navigationbuttons.h"
#include "widgets/windowkeys.h"
#include "cards/carditems.h"
#include "cards/chooseritems.h"
#include "lights/bulbitems.h"
#include "music/musicbox.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "widgets/accessibleitem.h"
#include "widgets/announcer.h"
#include "widgets/focusring.h"
#include "widgets/itemcursor.h"
#include "widgets/lightcontrol.h"
#include "widgets/lightlayer.h"
#include "widgets/picturebox.h"
#include "window/announcements.h"
#include "window/design.h"
#include "window/windowlistnames.h"

#include <QTimer>

AccessibleControls::AccessibleControls(Controls controls, Subsystems subsystems, QObject *parent)
    : QObject(parent), m_controls(controls), m_subsystems(subsystems), m_items(new AccessibleItems(controls.window)),
      m_announcer(new Announcer(*m_items, this))
{
    new Announcements(*m_announcer,
                      Announcements::Sources{subsystems.windows, subsystems.music, subsystems.cards, subsystems.downloads,
                                             subsystems.findBar},
                      this);
    new WindowListNames(controls.ListBrowsers, subsystems.windows, this);
    NavigationButtons &buttons = controls.buttons;
    button(buttons.ImgGoBack, QStringLiteral("Back"));
    button(buttons.ImgGoForward, QStringLiteral("Forward"));
    button(buttons.ImgStop, QStringLiteral("Stop"));
    button(buttons.ImgReload, QStringLiteral("Reload"));

    MusicBox &music = subsystems.music;
    AccessibleItem *radio = button(controls.ImgRadio, music.switchName());
    radio->setChecked(music.gMusicOn());
    // The name and checked state are read again on each switch, the same way they were read at the
    // start.
    connect(&music, &MusicBox::switched, radio, [radio, &music] {
        radio->setName(music.switchName());
        radio->setChecked(music.gMusicOn());
    });

    m_items->add(QAccessible::Graphic, QStringLiteral("%1 %2").arg(AppTitle, QStringLiteral("Version 1.0")))
        ->follow(controls.ImgVersion);

    // The bulbs: a ring on each strip, above its bulbs.
    for (int r = 0; r < int(m_bulbRings.size()); ++r)
        m_bulbRings[r] = controls.RegionBulbs[r]->lights().add(
            new FocusRing(QStringLiteral("RingBulbs(%1)").arg(r), Design::FocusRingColor));
    AccessibleItem *history = m_items->add(QAccessible::List, QStringLiteral("History"));
    m_bulbs = new BulbItems(BulbItems::Controls{*history, controls.RegionBulbs, m_bulbRings}, subsystems.windows,
                            subsystems.ring, this);
    // The cursor reports the entry with the keyboard to BulbItems; the lambda keeps the BulbItems
    // pointer, not this.
    m_bulbCursor = new ItemCursor(controls.window, *history,
                                  [bulbs = m_bulbs](const AccessibleItem *entry) { bulbs->showFocus(entry); }, this);
    BulbItems *bulbs = m_bulbs;
    // These only schedule an update; FocusHistory runs it at once when the keyboard arrives.
    connect(&subsystems.windows, &BrowserWindowSet::bulbChanged, bulbs, &BulbItems::scheduleUpdate);
    connect(&subsystems.navigation, &Navigation::bulbChanged, bulbs, &BulbItems::scheduleUpdate);
    connect(&subsystems.navigation, &Navigation::bulbTitled, bulbs, &BulbItems::scheduleUpdate);
    connect(&subsystems.navigation, &Navigation::busyPeriodEnded, bulbs, &BulbItems::scheduleUpdate);
    // Each blink may be the one that finds the engine idle and settles every pending bulb.
    connect(&controls.TimerBulbFlasher, &QTimer::timeout, bulbs, &BulbItems::scheduleUpdate);
    // Each rebuild of the bulb list reaches the cursor as a change of its list.
    connect(bulbs, &BulbItems::updated, m_bulbCursor, &ItemCursor::listChanged);
    connect(bulbs, &BulbItems::revisitRequested, &subsystems.navigation, &Navigation::RevisitBulb);

    // The cards: one ring on the window, above every card.
    auto *cardRing = controls.lights.add(new FocusRing(QStringLiteral("RingCards"), Design::FocusRingColor));
    AccessibleItem *cards = m_items->add(QAccessible::Grouping, QStringLiteral("Cards"));
    m_cards = new CardItems(*cards, subsystems.cards, controls.ImgCard, *cardRing, this);
    m_cardCursor = new ItemCursor(controls.window, *cards,
                                  [items = m_cards](const AccessibleItem *entry) { items->showFocus(entry); }, this);
    connect(m_cards, &CardItems::changed, m_cardCursor, &ItemCursor::listChanged);

    // The chooser's designs: a ring on the panel, above them.
    auto *designRing = controls.PicEditCard.lights().add(
        new FocusRing(QStringLiteral("RingCardOrig"), Design::FocusRingColor));
    new ChooserItems(controls.PicEditCard, controls.ImgCardOrig, subsystems.chooser, *designRing, this);

    // Enter and Esc leave the keyboard in the page; the lights and the cards end where they end,
    // saying so.
    for (ItemCursor *cursor : {m_bulbCursor, m_cardCursor}) {
        cursor->stopAtEnds();
        connect(cursor, &ItemCursor::finished, this, [this] {
            // When a cursor finishes, the keyboard goes to the current browser's page; with no
            // current browser, nothing is done.
            if (BrowserControl *browser = m_subsystems.windows.currentBrowser())
                browser->focusPage();
        });
        // The flag tells which end was reached: true is said as "last", and false as "first".
        connect(cursor, &ItemCursor::endReached, m_announcer,
                [announcer = m_announcer](bool last) { announcer->say(last ? tr("last") : tr("first")); });
    }
}

AccessibleControls::~AccessibleControls() = default;

AccessibleItem *AccessibleControls::button(ImageControl &control, const QString &name)
{
    AccessibleItem *item = m_items->add(QAccessible::Button, name);
    item->follow(control);
    // Activation from assistive technology emits the image control's clicked signal, so it does
    // what that control's click does.
    connect(item, &AccessibleItem::activated, &control, &LightControl::clicked);
    return item;
}

void AccessibleControls::bindKeys(WindowKeys &keys)
{
    // While the keyboard is in a list, the cursors take its keys before any bound command;
    // WindowKeys asks them only while no modal choice waits.
    keys.setFirstLook([this](const QKeyEvent &key) { return keyPressed(key); });
    keys.bind(KeyCommand::FocusHistory, [this] { FocusHistory(); });
    keys.bind(KeyCommand::FocusCards, [this] { FocusCards(); });
    keys.bind(KeyCommand::SwitchMusic, [music = &m_subsystems.music] { music->RadioClick(); });
    // A step of 1 goes to the next window, and -1 to the previous one.
    keys.bind(KeyCommand::NextWindow, [windows = &m_subsystems.windows] { windows->SelectNeighbourWindow(1); });
    keys.bind(KeyCommand::PreviousWindow, [windows = &m_subsystems.windows] { windows->SelectNeighbourWindow(-1); });
}

void AccessibleControls::FocusHistory()
{
    // The list may wait for an update still to come.
    m_bulbs->update();
    m_bulbCursor->enter(m_bulbs->newest());
}

void AccessibleControls::FocusCards()
{
    m_cardCursor->enter(m_cards->first());
}

bool AccessibleControls::keyPressed(const QKeyEvent &key)
{
    // The bulb cursor is asked first; when it takes the key, the card cursor never sees it.
    return m_bulbCursor->keyPressed(key) || m_cardCursor->keyPressed(key);
}

#pragma once

#include "cards/sitecard.h"

#include <QList>
#include <QObject>

#include <array>

class AccessibleItem;
class AccessibleItems;
class Announcer;
class BrowserWindowSet;
class BulbItems;
class CardChooser;
class CardItems;
class Downloads;
class FindBar;
class FocusRing;
class ImageControl;
class ItemCursor;
class LightLayer;
class MusicBox;
class Navigation;
class PictureBox;
class QKeyEvent;
class QListWidget;
class QTimer;
class QWidget;
class SiteCards;
class WindowKeys;
struct BulbRing;
struct NavigationButtons;

// The main window's drawn controls as assistive technology sees them: Back, Forward, Stop and
// Reload as buttons, the music switch as a toggle, the version badge as a picture, the bulbs as
// the "History" list, the cards as links and the card chooser as a dialog of buttons. The
// keyboard reaches the bulbs, the cards and the chooser's designs through their lists, a focus
// ring showing its place. What happens meanwhile is said through the window's announcer.
class AccessibleControls : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget &window;
        LightLayer &lights;
        NavigationButtons &buttons;
        ImageControl &ImgRadio;
        ImageControl &ImgVersion;
        std::array<PictureBox *, 4> &RegionBulbs;
        const QList<ImageControl *> &ImgCard;
        QTimer &TimerBulbFlasher;
        PictureBox &PicEditCard;
        const std::array<ImageControl *, CardDesigns> &ImgCardOrig;
        QListWidget &ListBrowsers;
    };
    struct Subsystems
    {
        BrowserWindowSet &windows;
        Navigation &navigation;
        MusicBox &music;
        SiteCards &cards;
        CardChooser &chooser;
        const BulbRing &ring;
        Downloads &downloads;
        FindBar &findBar;
    };

    AccessibleControls(Controls controls, Subsystems subsystems, QObject *parent = nullptr);
    ~AccessibleControls() override;

    // The keys of the lights, the cards, the music and the window list.
    void bindKeys(WindowKeys &keys);
    // The keyboard goes to the newest bulb, or to the first card; nothing happens when there is
    // none.
    void FocusHistory();
    void FocusCards();
    // Keys for the bulbs and cards while the keyboard is on them; true when the key is used up.
    bool keyPressed(const QKeyEvent &key);
    Announcer &announcer() const { return *m_announcer; }

private:
    AccessibleItem *button(ImageControl &control, const QString &name);

    Controls m_controls;
    Subsystems m_subsystems;
    AccessibleItems *m_items;
    Announcer *m_announcer;
    std::array<FocusRing *, 4> m_bulbRings;
    BulbItems *m_bulbs;
    CardItems *m_cards;
    ItemCursor *m_bulbCursor;
    ItemCursor *m_cardCursor;
};

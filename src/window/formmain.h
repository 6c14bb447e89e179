#pragma once

#include "browser/navigationbuttons.h"
#include "cards/sitecards.h"
#include "cards/windowcontrol.h"
#include "lights/bulbring.h"
#include "lights/dragstate.h"
#include "window/layout.h"
#include "window/pictures.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QWidget>

#include <array>
#include <memory>

class AccessibleControls;
class BrowserControl;
class BrowsingDataClearing;
class BrowserWindowSet;
class BulbFlasher;
class BulbPainter;
class BulbPointer;
class CardChooser;
class Downloads;
class HistoryThread;
class ImageControl;
class LabelControl;
class LightLayer;
class MusicBox;
class FindBar;
class Navigation;
class PageSaving;
class Passwords;
class PermissionStore;
class PictureBox;
class QLineEdit;
class QMouseEvent;
class QListWidget;
class QTimer;
class SiteZoom;
class Snowfall;
class StatusBar;
class WindowKeys;
struct NavigationRequest;
struct Platform;

// The program's one window. It owns every control of the design under its design name, the
// persistent image it shows, and the window-level fields the layout fills; the subsystems it
// composes hold the logic.
class FormMain : public QWidget
{
    Q_OBJECT
public:
    FormMain(Platform &platform, const QString &makerSiteAddress, const CardsGlobals &cards = {});
    ~FormMain() override;

    // Visits are recorded and the address box offers pages from them. Before DoInit, so the
    // first window's visits count.
    void attachHistory(HistoryThread &history);
    // Lays the window out and creates the first browser window; false when no browser window
    // could be created. The window stays hidden.
    bool DoInit();
    // Centres a picture box in the client area.
    void CenterPic(PictureBox &picture);
    void SetStatusBarText(const QString &text);
    // True when a window point lies in one of the no-drop rectangles, edges included.
    bool IsInBadDropRect(qint16 x, qint16 y) const;
    // Ends a bulb drag without a drop.
    void StopDrag();
    const QString &gCurStatusBarText() const;
    // Ends one navigation of a window, as a finished progress report does.
    void WindowLoadDone(qint16 browserIndex, bool success);
    // Kept for callers of the window's public interface; it does nothing.
    void StartNavigate(bool alreadyStarted, const QString &url, qint32 flags,
                       const QString &targetFrameName, const QByteArray &postData, const QString &headers);
    // Writes every card to the sites file.
    void SaveDesktopCards();
    // Switches the music on, starting a song at once, or off.
    void OpenMusicBox();
    void CloseMusicBox();

    BrowserWindowSet &browserWindows() { return *m_windows; }
    Navigation &navigation() { return *m_navigation; }
    BulbPainter &bulbPainter() { return *m_bulbPainter; }
    BulbFlasher &bulbFlasher() { return *m_bulbFlasher; }
    BulbPointer &bulbPointer() { return *m_bulbPointer; }
    MusicBox &musicBox() { return *m_music; }
    // The window-level fields the layout fills: the browser area, the snow margins and the
    // no-drop rectangles, with every control's place.
    const WindowLayout &layout() const { return m_layout; }
    const BulbRing &bulbRing() const { return m_ring; }
    CardChooser &chooser() { return *m_chooser; }
    SiteCards &cards() { return *m_cards; }
    Snowfall &snowfall() { return *m_snow; }
    DragState &drag() { return m_drag; }
    // The window's persistent image: what it shows beneath its windowed controls, in device
    // pixels at the screen's ratio.
    const QImage &surface() const { return m_surface; }

    // The controls of the design.
    QTimer *TimerSnow;
    QTimer *TimerMusic;
    QTimer *TimerBulbFlasher;
    QLineEdit *EditUrl;
    PictureBox *PicStatusBar;
    std::array<PictureBox *, 4> RegionBulbs;
    QListWidget *ListBrowsers;
    LabelControl *LabWindows;
    ImageControl *ImgGoBack;
    ImageControl *ImgGoForward;
    ImageControl *ImgStop;
    ImageControl *ImgReload;
    ImageControl *ImgRadio;
    ImageControl *ImgVersion;
    std::array<ImageControl *, 2> ImgSound;
    ImageControl *ImgDragBulb;
    QList<ImageControl *> ImgCard;
    QList<ImageControl *> ImgSnow;
    PictureBox *PicEditCard;
    std::array<ImageControl *, CardDesigns> ImgCardOrig; // designs 1 to 10 at 0 to 9
    PictureBox *PicFormBackground;
    QList<PictureBox *> PicBulbBackground;
    PictureBox *PicTempBulb;
    PictureBox *PicBulbColorArray;
    PictureBox *PicBulbMaskArray;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls(const QString &makerSiteAddress);
    void composeSubsystems(const CardsGlobals &cards);
    void wireBrowser(qint16 index, BrowserControl *browser);
    // A new element of ImgCard, wired to the cards; nullptr when the array is full.
    ImageControl *loadCardImage();
    // Every control of the window in one fixed order, every element of every control array
    // included.
    QList<WindowControl> allControls() const;
    // Places the window on the work area and lays it out.
    void SetupWindow();
    // Gives the controls their pictures and the window its background, and what the layout takes
    // from them; after the first browser window is made, whose page is on its way meanwhile.
    void DrawWindow();
    void placeOuterFrame(const QRect &outer);
    void applyLayout(const WindowLayout &layout);

    Platform &m_platform;
    QString m_makerSiteAddress;
    LightLayer *m_lights;
    QImage m_surface;
    // Made on another thread from SetupWindow on, for DrawWindow.
    QFuture<WindowPictures> m_pictures;
    WindowLayout m_layout;
    BulbRing m_ring;
    DragState m_drag;
    std::unique_ptr<NavigationButtons> m_buttons;
    std::unique_ptr<StatusBar> m_statusBar;
    BrowserWindowSet *m_windows;
    Navigation *m_navigation;
    BulbPainter *m_bulbPainter;
    BulbFlasher *m_bulbFlasher;
    BulbPointer *m_bulbPointer;
    CardChooser *m_chooser;
    SiteCards *m_cards;
    MusicBox *m_music;
    Downloads *m_downloads;
    Snowfall *m_snow;
    WindowKeys *m_keys;
    SiteZoom *m_siteZoom;
    FindBar *m_findBar;
    PageSaving *m_saving;
    PermissionStore *m_permissions;
    BrowsingDataClearing *m_clearing;
    Passwords *m_passwords;
    AccessibleControls *m_access;
};

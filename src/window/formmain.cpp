/*
 * Builds the main window in two stages. The constructor creates every control at its design
 * rectangle, then composes the subsystems for browsing, bulbs, cards, music, keys and the rest,
 * and wires their signals together. DoInit places the window over the work area and applies the
 * computed layout. It starts loading pictures on another thread, creates the first browser window,
 * draws the background once the pictures arrive, and then restores cards and music. attachHistory
 * adds address completion and visit recording around a given history thread. Paint and mouse
 * events go to the background surface and the light layer of drawn controls, and closing cancels
 * the card chooser and stops the music.
 */
#include "window/formmain.h"

#include "blocking/contentblocker.h"
#include "browser/adallowances.h"
#include "browser/blockingsettings.h"
#include "browser/browserwindowset.h"
#include "browser/browsingdata.h"
#include "browser/developertools.h"
#include "browser/findbar.h"
#include "browser/navigation.h"
#include "browser/pagenotifications.h"
#include "browser/pagesaving.h"
#include "browser/permissionstore.h"
#include "browser/sitezoom.h"
#include "browser/statusbar.h"
#include "browser/statusbarmenu.h"
#include "widgets/windowkeys.h"
#include "cards/cardchooser.h"
#include "downloads/downloads.h"
#include "downloads/downloadspanel.h"
#include "history/addresscompletion.h"
#include "history/historythread.h"
#include "history/visitrecorder.h"
#include "lights/bulbflasher.h"
#include "lights/bulbpainter.h"
#include "lights/bulbpointer.h"
#include "music/musicbox.h"
#include "music/songfolder.h"
#include "passwords/passwords.h"
#include "platform/browsercontrol.h"
#include "platform/browserengine.h"
#include "platform/platform.h"
#include "platform/screenmetrics.h"
#include "platform/settingsstore.h"
#include "platform/appnames.h"
#include "platform/windowexposure.h"
#include "snow/snowfall.h"
#include "window/accessiblecontrols.h"
#include "window/design.h"
#include "window/fonts.h"
#include "widgets/focusmark.h"
#include "widgets/lightcontrol.h"
#include "widgets/lightlayer.h"
#include "widgets/lightoverlay.h"
#include "widgets/picturebox.h"
#include "window/namedtimer.h"
#include "window/pictures.h"
#include "window/unseenpause.h"
#include "window/workarea.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QtConcurrent>
#include <QTimer>
#include <QWindow>

// m_lights is made in the initializer list because createControls adds the drawn controls to it.
// composeSubsystems must come after createControls, since it dereferences those controls.
FormMain::FormMain(Platform &platform, const QString &makerSiteAddress, const CardsGlobals &cards)
    : m_platform(platform), m_makerSiteAddress(makerSiteAddress), m_lights(new LightLayer(*this))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(AppTitle);
    resize(Design::ClientSize);
    // paintEvent copies every exposed rectangle from the surface, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    createControls(makerSiteAddress);
    composeSubsystems(cards);
}

FormMain::~FormMain() = default;

void FormMain::createControls(const QString &makerSiteAddress)
{
    TimerSnow = NamedTimer(QStringLiteral("TimerSnow"), Design::TimerSnowInterval, true, this);
    TimerMusic = NamedTimer(QStringLiteral("TimerMusic"), Design::TimerMusicInterval, false, this);
    TimerBulbFlasher = NamedTimer(QStringLiteral("TimerBulbFlasher"), Design::TimerBulbFlasherInterval, false, this);

    // Windowed controls are created in tab order: the address box first, so it has the focus.
    EditUrl = new QLineEdit(makerSiteAddress, this);
    EditUrl->setObjectName(QStringLiteral("EditUrl"));
    EditUrl->setGeometry(Design::EditUrl);
    EditUrl->setMaxLength(Design::MaxAddressLength);
    EditUrl->setFont(DesignFont(Design::ComicSans, Design::EditUrlPoints));
    // Green base with white text, matching the status bar's colours.
    QPalette editPalette = EditUrl->palette();
    editPalette.setColor(QPalette::Base, Design::Green);
    editPalette.setColor(QPalette::Text, Qt::white);
    EditUrl->setPalette(editPalette);

    PicStatusBar = new PictureBox(QStringLiteral("PicStatusBar"), Design::PicStatusBar, this, true);
    PicStatusBar->setBackColor(Design::Green);
    // White: black on the bar's green is too faint to read easily.
    PicStatusBar->setForeColor(Qt::white);
    PicStatusBar->setFont(DesignFont(Design::ComicSans, Design::StatusBarPoints));
    // Disabled: the pointer over it belongs to the window.
    PicStatusBar->setEnabled(false);
    PicStatusBar->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Four strips indexed as in Design::RegionBulbs, whose rectangles lie top, right, bottom and
    // left of the browser area.
    for (int r = 0; r < 4; ++r)
        RegionBulbs[r] = new PictureBox(QStringLiteral("RegionBulbs(%1)").arg(r), Design::RegionBulbs[r], this);

    ListBrowsers = new QListWidget(this);
    ListBrowsers->setObjectName(QStringLiteral("ListBrowsers"));
    ListBrowsers->setGeometry(Design::ListBrowsers);
    // The gold ring of the bulbs and cards shows which of the two has the keyboard.
    new FocusMark(*this, {EditUrl, ListBrowsers});

    PicEditCard = new PictureBox(QStringLiteral("PicEditCard"), Design::PicEditCard, this, true);
    PicEditCard->hide();
    // Design i sits in column i % 5 and row i / 5. For example, i = 6 gives left 112 and top 156.
    // The controls' names count from 1.
    for (int i = 0; i < CardDesigns; ++i) {
        const QPoint at(Design::ImgCardOrigLefts[i % 5], Design::ImgCardOrigTops[i / 5]);
        ImgCardOrig[i] = PicEditCard->lights().add(
            new ImageControl(QStringLiteral("ImgCardOrig(%1)").arg(i + 1), QRect(at, Design::ImgCardOrigSize)));
    }

    // Creates a picture box that starts hidden. The bulb boxes among these are handed to
    // BulbPainter as surfaces in composeSubsystems.
    const auto hiddenBox = [this](const QString &name, const QRect &rect) {
        auto *box = new PictureBox(name, rect, this);
        box->hide();
        return box;
    };
    PicFormBackground = hiddenBox(QStringLiteral("PicFormBackground"), Design::PicFormBackground);
    PicBulbBackground = {hiddenBox(QStringLiteral("PicBulbBackground(0)"), Design::PicBulbBackground)};
    PicTempBulb = hiddenBox(QStringLiteral("PicTempBulb"), Design::PicTempBulb);
    PicTempBulb->setBackColor(Qt::white);
    PicTempBulb->setForeColor(Qt::black);
    PicBulbColorArray = hiddenBox(QStringLiteral("PicBulbColorArray"), Design::PicBulbColorArray);
    PicBulbMaskArray = hiddenBox(QStringLiteral("PicBulbMaskArray"), Design::PicBulbMaskArray);

    // Light controls, bottom of the stack first.
    const auto image = [this](const QString &name, const QRect &rect, bool visible, bool stretch = false) {
        auto *control = m_lights->add(new ImageControl(name, rect, stretch));
        control->setVisible(visible);
        return control;
    };
    LabWindows = m_lights->add(new LabelControl(QStringLiteral("LabWindows"), Design::LabWindows,
                                                QStringLiteral("Windows"),
                                                DesignFont(Design::SansSerif, Design::LabWindowsPoints, true),
                                                Qt::white));
    ImgGoBack = image(QStringLiteral("ImgGoBack"), Design::ImgGoBack, false);
    ImgGoForward = image(QStringLiteral("ImgGoForward"), Design::ImgGoForward, false);
    ImgStop = image(QStringLiteral("ImgStop"), Design::ImgStop, false, true);
    ImgReload = image(QStringLiteral("ImgReload"), Design::ImgReload, false, true);
    ImgRadio = image(QStringLiteral("ImgRadio"), Design::ImgRadio, true, true);
    ImgVersion = image(QStringLiteral("ImgVersion"), Design::ImgVersion, true);
    ImgVersion->setEnabled(false);
    ImgSound = {image(QStringLiteral("ImgSound(0)"), Design::ImgSound[0], false),
                image(QStringLiteral("ImgSound(1)"), Design::ImgSound[1], false)};
    // ImgCard starts with element 0 only. It is the template whose geometry and picture
    // loadCardImage copies for each new card.
    ImgCard = {image(QStringLiteral("ImgCard(0)"), Design::ImgCard, false)};
    ImgSnow = {image(QStringLiteral("ImgSnow(0)"), Design::ImgSnow, false)};

    // The drag picture follows the pointer over the page and the strips too, so it floats
    // above the windowed controls.
    auto *overlay = new LightOverlay(*this);
    ImgDragBulb = overlay->lights().add(new ImageControl(QStringLiteral("ImgDragBulb"), Design::ImgDragBulb));
    // Starts hidden. BulbPointer receives it in composeSubsystems.
    ImgDragBulb->hide();
}

void FormMain::composeSubsystems(const CardsGlobals &cards)
{
    // Made first because the window set and navigation take references to the buttons. The status
    // bar's lambda reads m_windows only when it is called, so it can be created before m_windows
    // is assigned.
    m_buttons = std::make_unique<NavigationButtons>(NavigationButtons{*ImgGoBack, *ImgGoForward, *ImgStop, *ImgReload});
    m_statusBar = std::make_unique<StatusBar>(*PicStatusBar, [this] { return m_windows->gCurBrowser(); });
    m_windows = new BrowserWindowSet(
        m_platform.browsers,
        BrowserWindowSet::Controls{*this, *ListBrowsers, *EditUrl, *TimerBulbFlasher, *m_buttons}, *m_statusBar,
        m_ring, this);
    m_navigation = new Navigation(*m_windows, Navigation::Controls{*this, *EditUrl, *TimerBulbFlasher, *m_buttons},
                                  m_platform.random, m_ring, m_platform.settings, this);
    m_siteZoom = new SiteZoom(m_platform.settings, *m_windows, *m_statusBar, this);
    m_findBar = new FindBar(*PicStatusBar, *EditUrl, *m_windows, this);
    // The find field is for the window it was opened on.
    connect(ListBrowsers, &QListWidget::currentRowChanged, m_findBar, &FindBar::Close);
    m_snow = new Snowfall(ImgSnow, *m_lights, m_platform.random, this);

    connect(m_windows, &BrowserWindowSet::browserCreated, this, &FormMain::wireBrowser);
    connect(m_windows, &BrowserWindowSet::currentChanged, m_navigation, &Navigation::ShowCaption);
    // Connected after the find bar's Close, so on a row change the find field closes before the
    // window set switches windows.
    connect(ListBrowsers, &QListWidget::currentRowChanged, m_windows, &BrowserWindowSet::ListBrowsersClick);
    connect(EditUrl, &QLineEdit::returnPressed, m_navigation, &Navigation::AddressEntered);
    connect(ImgGoBack, &LightControl::clicked, m_navigation, &Navigation::GoBackClicked);
    connect(ImgGoForward, &LightControl::clicked, m_navigation, &Navigation::GoForwardClicked);
    connect(ImgStop, &LightControl::clicked, m_navigation, &Navigation::StopClicked);
    connect(ImgReload, &LightControl::clicked, m_navigation, &Navigation::ReloadClicked);
    connect(TimerSnow, &QTimer::timeout, m_snow, &Snowfall::TimerSnowTick);

    m_bulbPainter = new BulbPainter(BulbPainter::Surfaces{m_surface, RegionBulbs, PicBulbBackground, *PicTempBulb,
                                                          *PicBulbColorArray, *PicBulbMaskArray},
                                    *m_windows, m_ring, this);
    m_bulbFlasher = new BulbFlasher(*m_windows, *m_navigation, *TimerBulbFlasher, *ImgStop, this);
    m_bulbPointer = new BulbPointer(BulbPointer::Controls{RegionBulbs, *ImgDragBulb},
                                    BulbPointer::Services{*m_windows, *m_navigation, *m_statusBar, m_platform.beep},
                                    m_drag, m_layout.NoDropRects, m_ring, this);
    connect(m_windows, &BrowserWindowSet::bulbChanged, m_bulbPainter, &BulbPainter::DrawBulb);
    connect(m_navigation, &Navigation::bulbChanged, m_bulbPainter, &BulbPainter::DrawBulb);
    connect(TimerBulbFlasher, &QTimer::timeout, m_bulbFlasher, &BulbFlasher::TimerBulbFlasherTimer);
    // The snow and bulb-flasher timers go to UnseenPause, which learns through seenChanged whether
    // the window is seen. TimerMusic is not in that list.
    connect(new WindowExposure(*this, this), &WindowExposure::seenChanged,
            new UnseenPause({TimerSnow, TimerBulbFlasher}, this), &UnseenPause::setSeen);
    // The chooser gets two lambdas. allControls builds a fresh list on each call, so cards and
    // browsers made later are included, and the second centres the chooser's picture on the
    // window.
    m_chooser = new CardChooser(CardChooser::Controls{*PicEditCard, ImgCardOrig, [this] { return allControls(); },
                                                      [this] { CenterPic(*PicEditCard); }},
                                this);
    m_cards = new SiteCards(SiteCards::Controls{ImgCard, ImgCardOrig, *m_statusBar, *m_windows, m_layout.NoDropRects,
                                                m_drag, *m_chooser, [this] { return loadCardImage(); }, *this},
                            cards, this);
    // Designs are numbered from 1 for the chooser, while ImgCardOrig is indexed from 0.
    for (qint16 design = 1; design <= CardDesigns; ++design) {
        connect(ImgCardOrig[design - 1], &LightControl::clicked, m_chooser,
                [chooser = m_chooser, design] { chooser->CardOrigClicked(design); });
    }
    connect(m_bulbPointer, &BulbPointer::cardRequested, m_cards, &SiteCards::CreateCardFromBulb);

    // The music box's status messages go through SetStatusBarText, like those of the other
    // subsystems.
    m_music = new MusicBox(MusicBox::Seams{m_platform.mci, m_platform.settings, m_platform.random},
                           MusicBox::Controls{*ImgRadio, ImgSound, *TimerMusic},
                           [this](const QString &text) { SetStatusBarText(text); }, MusicFolder(), this);
    connect(TimerMusic, &QTimer::timeout, m_music, &MusicBox::TimerMusicTick);
    connect(ImgRadio, &LightControl::clicked, m_music, &MusicBox::RadioClick);
    connect(ImgRadio, &LightControl::mouseMoved, m_music, &MusicBox::RadioMouseMove);

    m_keys = new WindowKeys(*this, this);
    // While the chooser waits every control is disabled: no key runs a command, and Esc cancels it.
    connect(m_chooser, &CardChooser::opened, m_keys, [keys = m_keys] { keys->setModal(true); });
    connect(m_chooser, &CardChooser::closed, m_keys, [keys = m_keys] { keys->setModal(false); });
    connect(m_keys, &WindowKeys::modalEscape, m_chooser, &CardChooser::Cancel);
    m_keys->bind(KeyCommand::NewWindow, [this] {
        // Made as a page's new window is.
        bool processed = false;
        m_windows->NewWindow(NavigationRequest{StartPage(m_makerSiteAddress)}, &processed);
    });
    m_keys->bind(KeyCommand::NewPrivateWindow, [this] {
        bool processed = false;
        // Same as the command above, but the window uses the engine's private profile.
        m_windows->NewWindow(NavigationRequest{StartPage(m_makerSiteAddress)}, &processed,
                             BrowserEngine::Profile::Private);
    });
    m_keys->bind(KeyCommand::Quit, [this] { close(); });
    m_siteZoom->bindKeys(*m_keys);
    // Esc closes the find field before it stops a load: Esc's actions are tried as bound.
    m_findBar->bindKeys(*m_keys);
    m_navigation->bindKeys(*m_keys);

    m_saving = new PageSaving(*m_windows, m_platform.printing, *this, *m_statusBar, this);
    m_saving->bindKeys(*m_keys);
    (new DeveloperTools(*m_windows, this))->bindKeys(*m_keys);
    m_permissions = new PermissionStore(m_platform.settings, this);
    // Blocking settings are read once, here. The blocker is given to the engine before DoInit
    // creates the first browser window.
    auto *blocker = new ContentBlocker(ReadBlockingSettings(m_platform.settings), this);
    m_platform.browsers.setContentBlocker(*blocker);
    new AdAllowances(*m_permissions, *blocker, this);
    new StatusBarMenu(*this, *PicStatusBar, *m_windows);
    // Problems the blocker reports are shown on the status bar.
    connect(blocker, &ContentBlocker::problem, this, &FormMain::SetStatusBarText);
    new PageNotifications(m_platform.browsers, m_platform.notifier, *m_statusBar, *m_windows, this);
    m_clearing = new BrowsingDataClearing(*m_permissions, *m_statusBar, *this, this);
    // The stores the clearing dialog works on are the engine's stored data, permissions and zooms
    // here; history joins them in attachHistory.
    m_clearing->add(m_platform.browsers.storedData());
    m_clearing->add(*m_permissions);
    m_clearing->add(*m_siteZoom);
    m_downloads = new Downloads(m_platform.disk, this);
    connect(m_downloads, &Downloads::statusText, this, &FormMain::SetStatusBarText);
    (new DownloadsPanel(*m_downloads, m_platform.files, this))->bindKeys(*m_keys);
    m_keys->bind(KeyCommand::ClearBrowsingData, [clearing = m_clearing] { clearing->openDialog(); });
    m_passwords = new Passwords(m_platform.passwords, *this, *m_keys,
                                [this](const QString &text) { SetStatusBarText(text); }, this);
    // The clearing dialog's request for passwords opens the passwords panel.
    connect(m_clearing, &BrowsingDataClearing::passwordsRequested, m_passwords, &Passwords::openPanel);

    m_access = new AccessibleControls(
        AccessibleControls::Controls{*this, *m_lights, *m_buttons, *ImgRadio, *ImgVersion, RegionBulbs, ImgCard,
                                     *TimerBulbFlasher, *PicEditCard, ImgCardOrig, *ListBrowsers},
        AccessibleControls::Subsystems{*m_windows, *m_navigation, *m_music, *m_cards, *m_chooser, m_ring, *m_downloads,
                                       *m_findBar},
        this);
    m_access->bindKeys(*m_keys);
    // The card of a page is made using the margins of the current layout, which applyLayout
    // stored.
    m_keys->bind(KeyCommand::MakeCard,
                 [this] { m_cards->CreateCardOfPage(MarginRects(m_layout), MarginControlRects(m_layout)); });
}

// The events of a new browser window reach their handlers. A private window's pages neither
// take nor leave a zoom or an answer kept for their site: they are asked again.
void FormMain::wireBrowser(qint16 index, BrowserControl *browser)
{
    // A private window skips the site zoom, the permission store and passwords below. Downloads
    // are still watched, with the flag passed along.
    const bool privateWindow = m_windows->gBrowserWindows(index).isPrivate();
    m_navigation->watch(index, browser);
    connect(browser, &BrowserControl::StatusTextChange, this,
            [this, index](const QString &text) { m_statusBar->StatusTextChange(index, text); });
    // The blocked count takes the same per-window path as page status text; three blocked requests
    // show as "3 blocked".
    connect(browser, &BrowserControl::RequestsBlocked, this,
            [this, index](int count) { m_statusBar->StatusTextChange(index, tr("%1 blocked").arg(count)); });
    connect(browser, &BrowserControl::RendererEnded, this,
            [this, index](const RendererEnd &end) { m_statusBar->RendererEnded(index, end); });
    // The captured index tells NewWindowOf which window opened the new one. processed is written
    // through the pointer the page supplied.
    connect(browser, &BrowserControl::NewWindow, m_windows,
            [this, index](const NavigationRequest &request, bool *processed) {
                m_windows->NewWindowOf(index, request, processed);
            });
    connect(browser, &BrowserControl::FindRequested, m_findBar, &FindBar::Open);
    m_saving->watch(browser);
    if (!privateWindow) {
        m_siteZoom->watch(index, browser);
        connect(browser, &BrowserControl::PermissionRequested, m_permissions, &PermissionStore::answer);
        connect(browser, &BrowserControl::PermissionChosen, m_permissions, &PermissionStore::remember);
        // A private window's sign-ins are neither kept nor offered what was kept.
        m_passwords->watch(browser);
    }
    m_downloads->watch(browser, privateWindow);
}

ImageControl *FormMain::loadCardImage()
{
    // Returns null once ImgCard holds more than MaxCardCount entries. Entry 0 is the template, so
    // if MaxCardCount were 3, sizes 1, 2 and 3 would add cards 1, 2 and 3, and size 4 would return
    // null.
    if (ImgCard.size() > MaxCardCount)
        return nullptr;
    // The new card's index is the old size, so the first card made after the template gets index
    // 1.
    const auto index = qint16(ImgCard.size());
    const ImageControl &design = *ImgCard[0];
    // Added last to the light layer, so the card stacks above every earlier light control. It
    // copies the template's rectangle and picture and is created hidden.
    auto *card = m_lights->add(new ImageControl(QStringLiteral("ImgCard(%1)").arg(index), design.geometry()));
    card->setVisible(false);
    card->setPicture(design.picture());
    ImgCard.append(card);

    // Called after the append, so ImgCard[index] is already this card when SiteCards starts
    // watching it.
    m_cards->WatchCard(index, card);
    return card;
}

QList<WindowControl> FormMain::allControls() const
{
    // Lists controls in a fixed order: timers, windowed controls, strips, each existing browser,
    // light controls, card pictures and hidden boxes, and the find bar last.
    QList<WindowControl> controls{TimerSnow, TimerMusic, TimerBulbFlasher, EditUrl, PicStatusBar};
    // Appends every element of any of the member arrays or lists.
    const auto elements = [&controls](const auto &array) {
        for (auto *element : array)
            controls.append(element);
    };
    elements(RegionBulbs);
    // Window slots count from 1. Empty slots have no browser and are skipped.
    for (qint16 i = 1; i <= m_windows->gWindowSlots(); ++i) {
        if (BrowserControl *browser = m_windows->Browser(i))
            controls.append(browser);
    }
    controls << ListBrowsers << LabWindows << ImgGoBack << ImgGoForward << ImgStop << ImgReload << ImgRadio
             << ImgVersion << ImgSound[0] << ImgSound[1] << ImgDragBulb;
    elements(ImgCard);
    elements(ImgSnow);
    controls << PicEditCard;
    elements(ImgCardOrig);
    controls << PicFormBackground;
    elements(PicBulbBackground);
    controls << PicTempBulb << PicBulbColorArray << PicBulbMaskArray << m_findBar;
    return controls;
}

void FormMain::attachHistory(HistoryThread &history)
{
    // Made after the window's keys, so that the list sees the address box's keys first.
    auto *completion = new AddressCompletion(*EditUrl, *this, history, this);
    auto *recorder = new VisitRecorder(*m_windows, history, this);
    // Navigation::AddressEntered was connected to returnPressed in composeSubsystems, so Enter
    // navigates before the recorder hears the address.
    connect(EditUrl, &QLineEdit::returnPressed, recorder, &VisitRecorder::addressEntered);
    connect(m_navigation, &Navigation::pageArrived, recorder, &VisitRecorder::pageLoaded);
    // For a chosen completion the order is the reverse: the recorder hears it before navigation
    // does.
    connect(completion, &AddressCompletion::chosen, recorder, &VisitRecorder::addressEntered);
    connect(completion, &AddressCompletion::chosen, m_navigation, &Navigation::AddressEntered);
    // The completion list closes when another window becomes current or the find field opens.
    connect(m_windows, &BrowserWindowSet::currentChanged, completion, &AddressCompletion::close);
    connect(m_findBar, &FindBar::opened, completion, &AddressCompletion::close);
    connect(&history, &HistoryThread::problem, this, &FormMain::SetStatusBarText);
    m_clearing->add(history);
}

bool FormMain::DoInit()
{
    // Returns false when the first browser window cannot be made, which CreateBrowserWindow
    // signals with index 0. In that case nothing is drawn, selected or restored.
    SetupWindow();
    const qint16 w = m_windows->CreateBrowserWindow();
    if (w == 0)
        return false;
    m_windows->placeOnBrowserArea(w);
    // Waits for the pictures SetupWindow started loading. The browser window above was created
    // while they loaded.
    DrawWindow();
    m_windows->SelectBrowserWindow(w);
    // Cards and music are restored only after the window is drawn and its first browser is
    // selected.
    m_cards->LoadSiteCards();
    m_music->RestoreMusicState();
    return true;
}

void FormMain::placeOuterFrame(const QRect &outer)
{
    // The outer rectangle, frame and title bar included, covers the work area. The frame is
    // known before the window is shown only where the platform reports it early; elsewhere it
    // counts as none.
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // setGeometry takes the client rectangle. For example, a work area of 0,0,1920×1040 with
    // frames of 8 on each side and bottom and 31 on top gives a client of 8,31,1904×1001.
    setGeometry(outer.marginsRemoved(frame));
    // The layout is computed once, so the window keeps this size.
    setFixedSize(size());
}

void FormMain::SetupWindow()
{
    WorkArea area;
    GetWorkArea(m_platform.screen, area);
    placeOuterFrame(QRect(area.Left, area.Top, area.Width, area.Height));
    // The layout is computed from the client size just fixed and the height of the whole screen,
    // not that of the work area.
    applyLayout(ComputeLayout(size(), m_platform.screen.screenSize().height()));
    // Every picture at the screen's density, read once, with the rest of the layout: on another
    // thread while the engine starts. A window moved to a screen of another density shows them
    // scaled until the next start.
    m_pictures = QtConcurrent::run(&LoadWindowPictures, m_platform.screen.devicePixelRatio(),
                                   QSize(area.Width, area.Height), size());
}

void FormMain::DrawWindow()
{
    // result() blocks until the picture load started in SetupWindow has finished.
    const WindowPictures pictures = m_pictures.result();
    ApplyWindowPictures(*this, pictures);
    m_surface = pictures.surface;
    // Now that the background is painted and the strips are placed.
    m_bulbPainter->CaptureBulbBackgrounds();
    m_snow->SetUpSnow(m_layout);
}

void FormMain::applyLayout(const WindowLayout &l)
{
    // Stored first: IsInBadDropRect, card making and the snow read m_layout later.
    m_layout = l;
    m_windows->setBrowserArea(l.browserArea());

    // The compact fonts only change the point size; the family and underline set at creation stay.
    if (l.smallScreen) {
        QFont editFont = EditUrl->font();
        editFont.setPointSizeF(Design::SmallScreenPoints);
        EditUrl->setFont(editFont);
        QFont barFont = PicStatusBar->font();
        barFont.setPointSizeF(Design::SmallScreenPoints);
        PicStatusBar->setFont(barFont);
    }
    EditUrl->setGeometry(l.EditUrl);
    PicStatusBar->setGeometry(l.PicStatusBar);
    // Created before the status bar, the address box would otherwise be stacked beneath it.
    if (l.smallScreen)
        EditUrl->raise();

    const BulbStrips strips = PlaceBulbStrips(l.browserArea());
    for (int r = 0; r < 4; ++r)
        RegionBulbs[r]->setGeometry(strips.RegionBulbs[r]);
    // The ring of bulb positions comes from the same strip placement as the strips' rectangles.
    m_ring = strips.ring;

    // Light controls keep their design sizes; only their top-left corners follow the layout.
    // ListBrowsers takes its whole rectangle.
    ImgGoBack->move(l.ImgGoBack.topLeft());
    ImgGoForward->move(l.ImgGoForward.topLeft());
    ImgStop->move(l.ImgStop.topLeft());
    ImgReload->move(l.ImgReload.topLeft());

    ListBrowsers->setGeometry(l.ListBrowsers);
    LabWindows->move(l.LabWindows.topLeft());
    ImgRadio->move(l.ImgRadio.topLeft());
    ImgVersion->move(l.ImgVersion.topLeft());
}

void FormMain::CenterPic(PictureBox &picture)
{
    // Used by the card chooser to place its picture in the middle of the client area.
    picture.move(CenteredTopLeft(size(), picture.size()));
}

void FormMain::SetStatusBarText(const QString &text)
{
    m_statusBar->SetStatusBarText(text);
}

bool FormMain::IsInBadDropRect(qint16 x, qint16 y) const
{
    // The global function is named with :: so that this member does not call itself.
    return ::IsInBadDropRect(m_layout.NoDropRects, x, y);
}

void FormMain::StopDrag()
{
    m_bulbPointer->StopDrag();
}

const QString &FormMain::gCurStatusBarText() const
{
    return m_statusBar->gCurStatusBarText();
}

void FormMain::WindowLoadDone(qint16 browserIndex, bool)
{
    // A finished load lowers that window's busy count in Navigation; the second argument is not
    // used.
    m_navigation->DecBusyCount(browserIndex);
}

void FormMain::StartNavigate(bool, const QString &, qint32, const QString &, const QByteArray &, const QString &)
{
}

void FormMain::SaveDesktopCards()
{
    m_cards->SaveDesktopCards();
}

void FormMain::OpenMusicBox()
{
    m_music->OpenMusicBox();
}

void FormMain::CloseMusicBox()
{
    m_music->CloseMusicBox();
}

void FormMain::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Rectangle by rectangle: the flakes' small areas on both sides of the window come as one
    // region whose bounding rectangle would span the page.
    const qreal ratio = m_surface.devicePixelRatio();
    // The source rectangle is scaled to the surface's pixels. With a ratio of 2, the exposed
    // rectangle 10,20,30×40 reads 20,40,60×80.
    for (const QRect &exposed : event->region())
        painter.drawImage(QRectF(exposed), m_surface,
                          QRectF(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                                 exposed.height() * ratio));
    // The light controls are painted after the surface, so they lie above the background.
    m_lights->paint(painter, event->region());
}

void FormMain::mousePressEvent(QMouseEvent *event)
{
    m_lights->mousePress(event);
}

void FormMain::mouseMoveEvent(QMouseEvent *event)
{
    // When the light layer reports false for the move, the status bar text is emptied.
    if (!m_lights->mouseMove(event))
        SetStatusBarText(QString());
}

void FormMain::mouseReleaseEvent(QMouseEvent *event)
{
    m_lights->mouseRelease(event);
}

void FormMain::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_lights->mouseDoubleClick(event))
        return;
    // A double click that no light control takes stops the current browser, if there is one.
    if (BrowserControl *browser = m_windows->currentBrowser())
        browser->Stop();
}

void FormMain::closeEvent(QCloseEvent *event)
{
    // A card design still awaited is not chosen any more: no card is made.
    m_chooser->Cancel();
    // The song stops with the window; nothing is saved here.
    if (m_music->gMusicOn())
        m_music->StopMusic();
    // The base handler accepts the event, so the window closes after this cleanup.
    QWidget::closeEvent(event);
}

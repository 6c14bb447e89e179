#pragma once

#include "browser/browserwindow.h"
#include "platform/browserengine.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <limits>
#include <vector>

class BrowserControl;
class QLineEdit;
class QListWidget;
class QTimer;
class QWidget;
class StatusBar;
struct BulbRing;
struct NavigationButtons;
struct NavigationRequest;

// The hosted browser windows, all in the same browser area, exactly one of them current.
// Window numbers start at 1 and are never reused; windows are never closed.
class BrowserWindowSet : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget &host;
        QListWidget &ListBrowsers;
        QLineEdit &EditUrl;
        QTimer &TimerBulbFlasher;
        NavigationButtons &buttons;
    };

    // Windows are numbered in 16 bits; a page's request for one more is refused with a word.
    static constexpr qint16 MaxWindows = std::numeric_limits<qint16>::max();
    static inline const QString WindowsFullMessage =
        QStringLiteral("No more browser windows can be opened: there are %1 already");
    static inline const QString NoWindowMessage = QStringLiteral("No new browser window could be opened");

    BrowserWindowSet(BrowserEngine &engine, Controls controls, StatusBar &statusBar, const BulbRing &ring,
                     QObject *parent = nullptr);

    void setBrowserArea(const QRect &area) { m_browserArea = area; }
    QRect browserArea() const { return m_browserArea; }

    // The new window's number, or 0 when the engine made no instance or there are MaxWindows,
    // and nothing changed.
    qint16 CreateBrowserWindow(BrowserEngine::Profile profile = BrowserEngine::Profile::Normal);
    // A window whose browser instance is made only when it is first selected: its number, list
    // entry and record exist at once, and cost next to nothing until then.
    qint16 CreateDeferredWindow();
    void SelectBrowserWindow(qint16 index);
    // The current window's record was replaced as a whole: the controls show it anew, and a
    // page it is to resume starts loading.
    void ShowCurrentRecord();
    // Puts a window's browser instance onto the browser area.
    void placeOnBrowserArea(qint16 index);

    // A page asked for a new window: it opens in a new current window, or in the current one
    // when no further instance can be made and the current window is of the same profile.
    void NewWindow(const NavigationRequest &request, bool *processed,
                   BrowserEngine::Profile profile = BrowserEngine::Profile::Normal);
    // A page of window opener asked for a new window: it opens as NewWindow opens one, private
    // when the opener is. When no further instance can be made, a private page stays out of
    // a normal window, and a normal page out of a private one: it goes to its opener instead.
    void NewWindowOf(qint16 opener, const NavigationRequest &request, bool *processed);
    // The window list's selection changed.
    void ListBrowsersClick();
    // Selects the window a step further down the list (step < 0: up), round from either end.
    void SelectNeighbourWindow(int step);

    qint16 gWindowSlots() const { return qint16(m_windows.size()); }
    qint16 gCurBrowser() const { return m_current; }
    // Element 0 is the design's template and has no instance of its own, nor has a deferred
    // window that was never selected.
    BrowserControl *Browser(qint16 index) const;
    BrowserControl *currentBrowser() const { return Browser(m_current); }
    // Only the set and Navigation change a record, each through its named operations.
    const BrowserWindow &gBrowserWindows(qint16 index) const { return m_windows.at(index - 1).record; }

    // Brings back a window's record as an earlier run left it: its lit bulbs (those beyond this
    // ring's positions are dropped) and its last bulb; a page given is shown in the address box
    // and loads when the window is next current.
    void restoreRecord(qint16 index, const QList<RestoredBulb> &bulbs, qint16 lastBulb, const QString &page);

signals:
    // A new instance exists; its events are to be wired up under this window number.
    void browserCreated(qint16 index, BrowserControl *browser);
    // A position of the current window's ring is to be drawn anew: every position, when
    // another window becomes current.
    void bulbChanged(qint16 position);
    // Another window became current.
    void currentChanged(qint16 index);
    // A window that was to load its page once current has become current: the page is due.
    void resumeDue(qint16 index);

private:
    friend class Navigation;
    BrowserWindow &record(qint16 index) { return m_windows.at(index - 1).record; }

    // A new browser instance, hidden, in its place in the tab order; nullptr when the engine
    // made none.
    BrowserControl *makeInstance(BrowserEngine::Profile profile);
    void addWindow(BrowserControl *browser, BrowserEngine::Profile profile);
    // A new window of profile, made current, loads request; fallback does when none can be
    // made (0: nothing does, and the status bar says so).
    void openNewWindow(const NavigationRequest &request, bool *processed, BrowserEngine::Profile profile,
                       qint16 fallback);
    // Steps of a window's becoming current: its record on the controls, its ring drawn.
    void showRecord(qint16 index);

    struct Slot
    {
        BrowserControl *browser;
        BrowserWindow record;
    };

    BrowserEngine &m_engine;
    Controls m_controls;
    StatusBar &m_statusBar;
    const BulbRing &m_ring;
    QRect m_browserArea;
    std::vector<Slot> m_windows;
    qint16 m_current = 0;
};

#pragma once

#include "browser/browserwindow.h"
#include "browser/historyring.h"
#include "browser/searchaddress.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class BrowserControl;
class BrowserWindowSet;
class QLineEdit;
class QTimer;
class QWidget;
class RandomSource;
class SettingsStore;
class WindowKeys;
struct NavigationButtons;
struct NavigationRequest;

// The user's navigation commands on the current window, and the browser events of every
// window. Events change the record of the window that raised them; only the current window's
// events touch the controls.
class Navigation : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget &FormMain;
        QLineEdit &EditUrl;
        QTimer &TimerBulbFlasher;
        NavigationButtons &buttons;
    };

    // Bulb colours are 1..BulbColors, drawn with equal chance.
    static constexpr int BulbColors = 5;

    Navigation(BrowserWindowSet &windows, Controls controls, RandomSource &random, const BulbRing &ring,
               const SettingsStore &settings, QObject *parent = nullptr);

    // Every event of a new browser window reaches its handler below with the window's number.
    void watch(qint16 index, BrowserControl *browser);

    // Browser events.
    void WindowNavigating(qint16 index, const NavigationRequest &request);
    void NavigateDone(qint16 index, const QString &url);
    void ProgressChange(qint16 index, int progress, int progressMax);
    void CommandStateChange(qint16 index, int command, bool enable);
    void TitleChange(qint16 index, const QString &text);
    // Another window became current: the caption tells whether it is private.
    void ShowCaption();
    // The address a window's box is to show. Until a navigation of their own, what the user has
    // typed there stays.
    void AddressChange(qint16 index, const QString &url, bool startedByUser);
    // The window's navigation to url ended as a download: its bulb is given back, the ring as if
    // it had never been lit, the bulbs lit since moved back one place.
    void NavigationDownloaded(qint16 index, const QString &url);

    void IncBusyCount(qint16 index);
    void DecBusyCount(qint16 index);
    // The pending bulbs of a window blink: each turns dark if it was lit, lit if it was dark.
    void flashPending(qint16 index);
    // Lights every pending bulb of a window for good and forgets it; no navigation of the
    // window counts as in progress any more.
    void settlePending(qint16 index);
    // The page a window was to load once current starts loading: no navigation, its last bulb
    // blinks for it and its arrival is no new visit.
    void resumePage(qint16 index);

    // Commands.
    void AddressEntered();
    void GoBackClicked();
    void GoForwardClicked();
    void StopClicked();
    void ReloadClicked();
    // Esc at the main window; true when the key is used up.
    bool EscapePressed();
    // History, reload, the address box, Esc and the mouse's back and forward buttons.
    void bindKeys(WindowKeys &keys);
    void RevisitBulb(qint16 bulb);
    // The everyday keys: the address box with its text selected, a reload that fetches
    // everything anew (only when Reload would reload).
    void FocusAddressBox();
    void ReloadBypassingCache();

signals:
    // A position of the current window's ring changed and is to be drawn anew.
    void bulbChanged(qint16 position);
    // The page of a position of the current window's ring reported its title.
    void bulbTitled(qint16 position);
    // No navigation of the window is counted as in progress any more: whatever is still
    // pending will not complete under the address it was asked for (a redirect, a stop).
    void busyPeriodEnded(qint16 index);
    // A window's page arrived; a page brought back (resumePage) is no new visit.
    void pageArrived(qint16 index, const QString &url, bool resumed);

private:
    bool isCurrent(qint16 index) const;
    void PageLoaded(qint16 index, const QString &url);

    // What a window's latest navigations took from the ring, oldest first, so that a download
    // handed over after later bulbs were lit still gives its bulb back.
    struct TakenBulb
    {
        QString url;
        qint16 lastBulb = 0;
        qint16 position = 0;
        BulbLink before;
        // A page's navigation whose page has not arrived: only such a bulb can turn out a download.
        bool mayDownload = false;
    };
    // The engine hands a download over some milliseconds after it has ended its navigation, the
    // next navigations starting meanwhile; a few bulbs lit since are enough to move back.
    static constexpr int TakenBulbsKept = 16;
    QHash<qint16, QList<TakenBulb>> m_taken;
    // Records a navigation that starts in a window at ring position b.
    void recordBulb(qint16 index, qint16 b, const NavigationRequest &request);

    BrowserWindowSet &m_windows;
    Controls m_controls;
    RandomSource &m_random;
    const BulbRing &m_ring;
    const SearchAddress m_search;
    // The caption is a private window's.
    bool m_captionPrivate = false;
};

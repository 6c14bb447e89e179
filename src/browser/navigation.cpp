#include "browser/navigation.h"

#include "browser/browserwindowset.h"
#include "browser/navigationbuttons.h"
#include "browser/privatewindows.h"
#include "platform/browsercontrol.h"
#include "platform/randomsource.h"
#include "widgets/lightcontrol.h"
#include "widgets/windowkeys.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <utility>

Navigation::Navigation(BrowserWindowSet &windows, Controls controls, RandomSource &random,
                       const BulbRing &ring, const SettingsStore &settings, QObject *parent)
    : QObject(parent), m_windows(windows), m_controls(controls), m_random(random), m_ring(ring), m_search(settings)
{
    m_controls.EditUrl.setAccessibleName(QStringLiteral("Address"));
    connect(&windows, &BrowserWindowSet::resumeDue, this, &Navigation::resumePage);
}

bool Navigation::isCurrent(qint16 index) const
{
    return index == m_windows.gCurBrowser();
}

void Navigation::watch(qint16 index, BrowserControl *browser)
{
    connect(browser, &BrowserControl::BeforeNavigate, this,
            [this, index](const NavigationRequest &request) { WindowNavigating(index, request); });
    connect(browser, &BrowserControl::NavigateComplete, this,
            [this, index](const QString &url) { NavigateDone(index, url); });
    connect(browser, &BrowserControl::ProgressChange, this,
            [this, index](int progress, int progressMax) { ProgressChange(index, progress, progressMax); });
    connect(browser, &BrowserControl::CommandStateChange, this,
            [this, index](int command, bool enable) { CommandStateChange(index, command, enable); });
    connect(browser, &BrowserControl::TitleChange, this,
            [this, index](const QString &text) { TitleChange(index, text); });
    connect(browser, &BrowserControl::AddressChange, this,
            [this, index](const QString &url, bool startedByUser) { AddressChange(index, url, startedByUser); });
    connect(browser, &BrowserControl::NavigationDownloaded, this,
            [this, index](const QString &url) { NavigationDownloaded(index, url); });
    connect(browser, &BrowserControl::PageLoaded, this, [this, index](const QString &url) { PageLoaded(index, url); });
}

void Navigation::resumePage(qint16 index)
{
    BrowserWindow &w = m_windows.record(index);
    if (!w.PageToResume)
        return;
    const ResumePage page = *std::exchange(w.PageToResume, std::nullopt);
    w.Resuming = BrowserWindow::Resume::Starting;
    m_windows.Browser(index)->Navigate(NavigationRequest{page.URL});
}

void Navigation::PageLoaded(qint16 index, const QString &url)
{
    BrowserWindow &w = m_windows.record(index);
    const bool resumed = std::exchange(w.Resuming, BrowserWindow::Resume::None) != BrowserWindow::Resume::None;
    emit pageArrived(index, url, resumed);
}

void Navigation::WindowNavigating(qint16 index, const NavigationRequest &request)
{
    IncBusyCount(index);

    // The page a window brings back is its last bulb's, which blinks while it loads. Any later
    // navigation is a new one.
    BrowserWindow &w = m_windows.record(index);
    if (request.TargetFrameName.isEmpty() && w.Resuming != BrowserWindow::Resume::None) {
        const bool resumed = w.Resuming == BrowserWindow::Resume::Starting;
        w.Resuming = resumed ? BrowserWindow::Resume::Loading : BrowserWindow::Resume::None;
        if (resumed) {
            if (w.LastBulb != 0)
                w.PendingBulbs.add(request.URL, w.LastBulb);
            return;
        }
    }

    // A browser area too small for a single bulb has a ring without positions: nothing to record.
    const qint16 b = m_ring.WrapBulbIndex(w.LastBulb, 1);
    if (b != 0)
        recordBulb(index, b, request);
}

void Navigation::recordBulb(qint16 index, qint16 b, const NavigationRequest &request)
{
    BrowserWindow &w = m_windows.record(index);
    QList<TakenBulb> &taken = m_taken[index];
    taken.append(TakenBulb{request.URL, w.LastBulb, b, w.Bulb(b), request.TargetFrameName.isEmpty()});
    if (taken.size() > TakenBulbsKept)
        taken.removeFirst();
    w.LastBulb = b;
    BulbLink &link = w.Bulb(b);
    link.URL = request.URL;
    link.Flags = request.Flags;
    link.TargetFrameName = request.TargetFrameName;
    link.PostData = request.PostData;
    link.Headers = request.Headers;
    link.InUse = true;
    link.Color = qint16(int(m_random.next() * BulbColors) + 1);
    link.Side = m_ring.BulbRegion(b);
    link.Title.clear();
    link.State = BulbLink::Lit;

    // A URL already pending keeps its first bulb; this one is steady from the start.
    w.PendingBulbs.add(request.URL, b);

    if (isCurrent(index))
        emit bulbChanged(b);
}

void Navigation::NavigateDone(qint16 index, const QString &url)
{
    BrowserWindow &w = m_windows.record(index);
    w.ReloadShown = true;
    if (isCurrent(index))
        m_controls.buttons.ImgReload.show();

    QList<TakenBulb> &taken = m_taken[index];
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (it->mayDownload && it->url == url) {
            it->mayDownload = false;
            break;
        }
    }
    const auto b = w.PendingBulbs.value(url);
    if (!b)
        return;
    w.Bulb(*b).State = BulbLink::Lit;
    w.PendingBulbs.remove(url);
    if (isCurrent(index))
        emit bulbChanged(*b);
}

void Navigation::IncBusyCount(qint16 index)
{
    BrowserWindow &w = m_windows.record(index);
    ++w.BusyCount;
    if (w.BusyCount != 1)
        return;
    w.ReloadShown = false;
    w.StopShown = true;
    if (isCurrent(index)) {
        m_controls.TimerBulbFlasher.start();
        m_controls.buttons.ImgReload.hide();
        m_controls.buttons.ImgStop.show();
    }
}

void Navigation::DecBusyCount(qint16 index)
{
    BrowserWindow &w = m_windows.record(index);
    --w.BusyCount;
    if (w.BusyCount >= 1)
        return;
    w.StopShown = false;
    w.BusyCount = 0;
    // A page being brought back that ended without arriving is over too.
    w.Resuming = BrowserWindow::Resume::None;
    if (isCurrent(index)) {
        m_controls.TimerBulbFlasher.stop();
        m_controls.buttons.ImgStop.hide();
    }
    settlePending(index);
    emit busyPeriodEnded(index);
}

void Navigation::flashPending(qint16 index)
{
    BrowserWindow &w = m_windows.record(index);
    // A position that two entries point to (the ring came round while an early load was still
    // pending) toggles twice, so it shows no change.
    for (const BulbsByUrl::Entry &entry : w.PendingBulbs.entries()) {
        BulbLink &link = w.Bulb(entry.second);
        link.State = link.State == BulbLink::Lit ? BulbLink::Dark : BulbLink::Lit;
        if (isCurrent(index))
            emit bulbChanged(entry.second);
    }
}

void Navigation::settlePending(qint16 index)
{
    BrowserWindow &w = m_windows.record(index);
    while (w.PendingBulbs.count() > 0) {
        const qint16 k = w.PendingBulbs.takeLast().second;
        w.Bulb(k).State = BulbLink::Lit;
        if (isCurrent(index))
            emit bulbChanged(k);
    }
    w.BusyCount = 0;
}

void Navigation::ProgressChange(qint16 index, int progress, int)
{
    if (progress == BrowserControl::ProgressFinished)
        DecBusyCount(index);
}

void Navigation::CommandStateChange(qint16 index, int command, bool enable)
{
    BrowserWindow &w = m_windows.record(index);
    ImageControl *button = nullptr;
    if (command == BrowserControl::CommandBack) {
        w.BackShown = enable;
        button = &m_controls.buttons.ImgGoBack;
    } else if (command == BrowserControl::CommandForward) {
        w.ForwardShown = enable;
        button = &m_controls.buttons.ImgGoForward;
    }
    if (button && isCurrent(index))
        button->setVisible(enable);
}

void Navigation::TitleChange(qint16 index, const QString &text)
{
    if (!isCurrent(index))
        return;
    BrowserWindow &w = m_windows.record(index);
    m_captionPrivate = w.isPrivate();
    m_controls.FormMain.setWindowTitle(WindowCaption(text, m_captionPrivate));
    // Before the window's first navigation there is no bulb for the title to go to.
    if (w.LastBulb != 0) {
        w.Bulb(w.LastBulb).Title = text;
        emit bulbTitled(w.LastBulb);
    }
}

void Navigation::ShowCaption()
{
    // Between windows of one kind the caption waits for the new window's title. Between a
    // private and a normal window it changes at once: "Private" is to be seen exactly while a
    // private window is current, and a private page's title is not to stay over a normal one.
    const bool privateWindow = m_windows.gBrowserWindows(m_windows.gCurBrowser()).isPrivate();
    if (privateWindow == m_captionPrivate)
        return;
    m_captionPrivate = privateWindow;
    m_controls.FormMain.setWindowTitle(WindowCaption(m_windows.currentBrowser()->title(), privateWindow));
}

void Navigation::AddressChange(qint16 index, const QString &url, bool startedByUser)
{
    if (isCurrent(index)) {
        QLineEdit &edit = m_controls.EditUrl;
        if (!startedByUser && edit.isModified())
            return;
        if (edit.text() != url)
            edit.setText(url);
        edit.setModified(false);
        return;
    }
    BrowserWindow &w = m_windows.record(index);
    if (!startedByUser && w.AddressModified)
        return;
    w.AddressText = url;
    w.AddressSelStart = 0;
    w.AddressSelLength = 0;
    w.AddressModified = false;
}

void Navigation::NavigationDownloaded(qint16 index, const QString &url)
{
    QList<TakenBulb> &taken = m_taken[index];
    qsizetype i = taken.size() - 1;
    while (i >= 0 && !(taken[i].mayDownload && taken[i].url == url))
        --i;
    if (i < 0)
        return;
    BrowserWindow &w = m_windows.record(index);
    // The bulbs lit since must follow it one by one up to the last, on a ring that has not come
    // round onto them: else there is no place to move them back to.
    if (taken.last().position != w.LastBulb || taken.size() - i > m_ring.gBulbCount)
        return;
    for (qsizetype k = i + 1; k < taken.size(); ++k) {
        if (taken[k].lastBulb != taken[k - 1].position)
            return;
    }
    w.PendingBulbs.remove(url);
    // Each later bulb takes the place of the one before it, and what that place held before it
    // was lit; the last place gets back what it held.
    TakenBulb gone = taken.takeAt(i);
    QList<qint16> changed{gone.position};
    for (qsizetype k = i; k < taken.size(); ++k) {
        TakenBulb &next = taken[k];
        BulbLink &link = w.Bulb(gone.position);
        link = w.Bulb(next.position);
        link.Side = m_ring.BulbRegion(gone.position);
        w.PendingBulbs.moveBulb(next.position, gone.position);
        std::swap(next.position, gone.position);
        std::swap(next.lastBulb, gone.lastBulb);
        std::swap(next.before, gone.before);
        changed << gone.position;
    }
    w.Bulb(gone.position) = gone.before;
    w.LastBulb = gone.lastBulb;
    if (isCurrent(index)) {
        for (const qint16 position : std::as_const(changed))
            emit bulbChanged(position);
    }
}

void Navigation::AddressEntered()
{
    BrowserControl *browser = m_windows.currentBrowser();
    if (!browser->Navigate(m_search.addressFor(m_controls.EditUrl.text())))
        return;
    // What was typed is on its way: from here on the box shows where the window gets to. As in
    // every browser, the keyboard goes to the page, which scrolls at once.
    m_controls.EditUrl.setModified(false);
    browser->focusPage();
}

void Navigation::GoBackClicked()
{
    if (m_controls.buttons.ImgGoBack.isVisible())
        m_windows.currentBrowser()->GoBack();
}

void Navigation::GoForwardClicked()
{
    if (m_controls.buttons.ImgGoForward.isVisible())
        m_windows.currentBrowser()->GoForward();
}

void Navigation::StopClicked()
{
    m_windows.currentBrowser()->Stop();
    m_controls.buttons.ImgStop.hide();
}

void Navigation::ReloadClicked()
{
    BrowserControl *browser = m_windows.currentBrowser();
    if (!browser->Busy())
        browser->Refresh();
}

bool Navigation::EscapePressed()
{
    if (m_controls.buttons.ImgStop.isVisible()) {
        StopClicked();
        return true;
    }
    return false;
}

void Navigation::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::FocusAddressBox, [this] { FocusAddressBox(); });
    keys.bind(KeyCommand::Reload, [this] { ReloadClicked(); });
    keys.bind(KeyCommand::ReloadBypassingCache, [this] { ReloadBypassingCache(); });
    keys.bind(KeyCommand::Back, [this] { GoBackClicked(); });
    keys.bind(KeyCommand::Forward, [this] { GoForwardClicked(); });
    keys.bindEscape([this] { return EscapePressed(); });
    keys.bindButton(Qt::BackButton, [this] { GoBackClicked(); });
    keys.bindButton(Qt::ForwardButton, [this] { GoForwardClicked(); });
}

void Navigation::RevisitBulb(qint16 bulb)
{
    BrowserControl *browser = m_windows.currentBrowser();
    const BrowserWindow &w = m_windows.gBrowserWindows(m_windows.gCurBrowser());
    if (bulb == w.LastBulb) {
        browser->Refresh();
        return;
    }
    const BulbLink &link = w.Bulb(bulb);
    const NavigationRequest request{link.URL, link.Flags, link.TargetFrameName, link.PostData, link.Headers};
    browser->Stop();
    browser->Navigate(request);
}

void Navigation::FocusAddressBox()
{
    m_controls.EditUrl.setFocus(Qt::ShortcutFocusReason);
    m_controls.EditUrl.selectAll();
}

void Navigation::ReloadBypassingCache()
{
    BrowserControl *browser = m_windows.currentBrowser();
    if (!browser->Busy())
        browser->RefreshBypassingCache();
}

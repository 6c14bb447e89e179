/*
 * Manages the hosted browser windows: each slot pairs a browser instance, which a deferred window
 * lacks until first selected, with the record of what the shared controls show for that window.
 * Selecting a window saves the address box and status text of the one leaving into its record,
 * then shows the new one's record on the controls and signals that its ring is to be redrawn and
 * its resume is due. Pages asking for new windows go through openNewWindow, which falls back to an
 * existing window when no instance can be made. Window numbers are 1-based positions in m_windows.
 */
#include "browser/browserwindowset.h"

#include "browser/navigationbuttons.h"
#include "browser/privatewindows.h"
#include "browser/statusbar.h"
#include "browser/historyring.h"
#include "platform/browsercontrol.h"
#include "platform/browserengine.h"
#include "widgets/lightcontrol.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <limits>

namespace {

// Caps at 32767, so a selection start or length past that in a long address is kept as the largest
// value instead of wrapping negative; 40000 becomes 32767.
qint16 toInt16(qsizetype value)
{
    return qint16(qMin<qsizetype>(value, std::numeric_limits<qint16>::max()));
}

} // namespace

// Besides the busy count and pending bulbs, the profile, the page to resume and the resume state
// also keep their values here.
void ResetBrowserWindow(BrowserWindow &window, qint16 bulbCount)
{
    window.LastBulb = 0;
    // Every position becomes an unused link and the ring takes bulbCount positions, so Bulb(1)
    // through Bulb(bulbCount) are valid afterwards.
    window.Bulbs.assign(bulbCount, BulbLink{});
    window.AddressText.clear();
    window.AddressSelStart = 0;
    window.AddressSelLength = 0;
    window.AddressModified = false;
    window.StatusText.clear();
    window.BackShown = false;
    window.ForwardShown = false;
    window.ReloadShown = false;
    window.StopShown = false;
}

BrowserWindowSet::BrowserWindowSet(BrowserEngine &engine, Controls controls, StatusBar &statusBar,
                                   const BulbRing &ring, QObject *parent)
    : QObject(parent), m_engine(engine), m_controls(controls), m_statusBar(statusBar), m_ring(ring)
{
    // A screen reader calls the list as its heading on the window does.
    m_controls.ListBrowsers.setAccessibleName(QStringLiteral("Windows"));
}

BrowserControl *BrowserWindowSet::Browser(qint16 index) const
{
    // A number outside 1..gWindowSlots() gives nullptr rather than letting at() throw; a deferred
    // window never selected also gives nullptr, since its slot holds none.
    if (index < 1 || index > gWindowSlots())
        return nullptr;
    return m_windows.at(index - 1).browser;
}

BrowserControl *BrowserWindowSet::makeInstance(BrowserEngine::Profile profile)
{
    BrowserControl *browser = m_engine.createBrowser(&m_controls.host, profile);
    if (!browser)
        return nullptr;
    // Kept hidden until SelectBrowserWindow shows it; only the current window's instance is
    // visible.
    browser->setVisible(false);
    // The address box first, then the page, then the window list, as the window's design orders
    // them.
    browser->placeInTabOrderBefore(&m_controls.ListBrowsers);
    return browser;
}

void BrowserWindowSet::addWindow(BrowserControl *browser, BrowserEngine::Profile profile)
{
    // The number is one past the count read before the push, so the slot pushed next sits at n-1,
    // where record(n) finds it.
    const qint16 n = qint16(gWindowSlots() + 1);
    m_windows.push_back(Slot{browser, BrowserWindow{}});
    ResetBrowserWindow(record(n), m_ring.gBulbCount);
    record(n).Profile = profile;

    // The window number is kept under UserRole, which ListBrowsersClick and SelectBrowserWindow
    // read back to match rows to windows, whatever the item's text.
    auto *item = new QListWidgetItem(QString::number(n));
    item->setData(Qt::UserRole, n);
    if (gBrowserWindows(n).isPrivate())
        MarkPrivateEntry(*item);
    m_controls.ListBrowsers.addItem(item);
}

qint16 BrowserWindowSet::CreateBrowserWindow(BrowserEngine::Profile profile)
{
    // Checked before making an instance, so a full set never creates a browser with no slot; at
    // 32767 windows the next number would not fit in qint16.
    if (gWindowSlots() == MaxWindows)
        return 0;
    BrowserControl *browser = makeInstance(profile);
    if (!browser)
        return 0;
    addWindow(browser, profile);
    // Emitted once the slot exists, so a handler can already look the window up by this number.
    emit browserCreated(gWindowSlots(), browser);
    return gWindowSlots();
}

qint16 BrowserWindowSet::CreateDeferredWindow()
{
    if (gWindowSlots() == MaxWindows)
        return 0;
    addWindow(nullptr, BrowserEngine::Profile::Normal);
    return gWindowSlots();
}

void BrowserWindowSet::placeOnBrowserArea(qint16 index)
{
    // A deferred window is placed when its instance is made.
    if (BrowserControl *browser = Browser(index))
        browser->setGeometry(m_browserArea);
}

void BrowserWindowSet::SelectBrowserWindow(qint16 index)
{
    if (index == m_current)
        return;
    // On success the new instance is placed and announced as a new window's is, and the window's
    // record is left as it was.
    if (!Browser(index)) {
        // A deferred window's instance; when the engine makes none, the current window stays.
        BrowserControl *made = makeInstance(gBrowserWindows(index).Profile);
        if (!made)
            return;
        m_windows.at(index - 1).browser = made;
        placeOnBrowserArea(index);
        emit browserCreated(index, made);
    }

    QLineEdit &edit = m_controls.EditUrl;
    const qint16 old = m_current;
    // old is 0 only before any window has been current; otherwise the leaving window's address box
    // and status are saved before showRecord overwrites the controls.
    if (old != 0) {
        BrowserWindow &left = record(old);
        left.AddressText = edit.text();
        // A long address keeps what of its selection fits the record.
        left.AddressSelStart = toInt16(edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition());
        left.AddressSelLength = toInt16(edit.selectedText().size());
        left.AddressModified = edit.isModified();
        left.StatusText = m_statusBar.gCurStatusBarText();
    }

    // Not null here: the instance either existed or was made above, since the method returns early
    // when none could be made.
    BrowserControl *browser = Browser(index);
    browser->setVisible(true);
    browser->raise();
    m_current = index;

    showRecord(index);

    // Selecting the entry raises the list's click, which finds this window current already.
    QListWidget &list = m_controls.ListBrowsers;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->data(Qt::UserRole).toInt() == index) {
            list.setCurrentRow(row);
            break;
        }
    }

    // Shown and raised before the old one is hidden, so the browser area is never empty.
    if (old != 0)
        Browser(old)->setVisible(false);
    // Emitted on every change of window, whether or not the record holds a page to resume.
    emit resumeDue(index);
    emit currentChanged(index);
}

void BrowserWindowSet::ShowCurrentRecord()
{
    showRecord(m_current);
    emit resumeDue(m_current);
}

void BrowserWindowSet::showRecord(qint16 index)
{
    QLineEdit &edit = m_controls.EditUrl;
    const BrowserWindow &w = gBrowserWindows(index);
    edit.setText(w.AddressText);
    edit.setSelection(w.AddressSelStart, w.AddressSelLength);
    edit.setModified(w.AddressModified);
    m_statusBar.SetStatusBarText(w.StatusText);
    // The flasher follows whether the shown window's instance is busy, not the record's busy
    // count.
    if (Browser(index)->Busy())
        m_controls.TimerBulbFlasher.start();
    else
        m_controls.TimerBulbFlasher.stop();
    m_controls.buttons.ImgGoBack.setVisible(w.BackShown);
    m_controls.buttons.ImgGoForward.setVisible(w.ForwardShown);
    m_controls.buttons.ImgReload.setVisible(w.ReloadShown);
    m_controls.buttons.ImgStop.setVisible(w.StopShown);
    // Every position is announced, since any of them may differ from the window shown before.
    for (qint16 k = 1; k <= m_ring.gBulbCount; ++k)
        emit bulbChanged(k);
}

void BrowserWindowSet::restoreRecord(qint16 index, const QList<RestoredBulb> &bulbs, qint16 lastBulb,
                                     const QString &page)
{
    BrowserWindow &w = record(index);
    for (const RestoredBulb &bulb : bulbs) {
        // Positions outside the ring as it is now sized are skipped, so position 12 from an
        // earlier run is dropped when the ring holds 10.
        if (!m_ring.holds(bulb.position))
            continue;
        BulbLink &link = w.Bulb(bulb.position);
        link.InUse = true;
        link.URL = bulb.url;
        link.Title = bulb.title;
        link.Color = bulb.color;
        // The side comes from this ring, not from the earlier run.
        link.Side = m_ring.BulbRegion(bulb.position);
        link.State = BulbLink::Lit;
    }
    // A last bulb beyond this ring becomes 0.
    w.LastBulb = lastBulb <= m_ring.gBulbCount ? lastBulb : 0;
    // Without a page, the address text and the page to resume stay as they were.
    if (page.isEmpty())
        return;
    w.AddressText = page;
    // Nothing loads now; the page waits for the window to become current.
    w.PageToResume = ResumePage{page};
}

void BrowserWindowSet::NewWindow(const NavigationRequest &request, bool *processed, BrowserEngine::Profile profile)
{
    // With no current window, or one of another profile, there is no fallback, so a failed
    // creation ends with NoWindowMessage instead of mixing profiles.
    const bool sameProfile = m_current != 0 && gBrowserWindows(m_current).Profile == profile;
    openNewWindow(request, processed, profile, sameProfile ? m_current : 0);
}

void BrowserWindowSet::NewWindowOf(qint16 opener, const NavigationRequest &request, bool *processed)
{
    const BrowserEngine::Profile profile = gBrowserWindows(opener).Profile;
    // The fallback is the current window when it shares the opener's profile, otherwise the opener
    // itself; a private opener while a normal window is current falls back to the opener.
    openNewWindow(request, processed, profile, gBrowserWindows(m_current).Profile == profile ? m_current : opener);
}

void BrowserWindowSet::openNewWindow(const NavigationRequest &request, bool *processed,
                                     BrowserEngine::Profile profile, qint16 fallback)
{
    *processed = true;
    // processed was set before any return, so it is true on every path out, the refusals below
    // included.
    if (gWindowSlots() == MaxWindows) {
        m_statusBar.SetStatusBarText(WindowsFullMessage.arg(MaxWindows));
        return;
    }
    qint16 w = CreateBrowserWindow(profile);
    // Since the full case returned above, a 0 here means the engine made no instance.
    if (w == 0) {
        w = fallback;
        if (w == 0) {
            m_statusBar.SetStatusBarText(NoWindowMessage);
            return;
        }
    } else {
        // A new window is placed and made current before it navigates; a fallback window navigates
        // where it stands, without being selected.
        placeOnBrowserArea(w);
        SelectBrowserWindow(w);
    }
    Browser(w)->Navigate(request);
}

void BrowserWindowSet::SelectNeighbourWindow(int step)
{
    QListWidget &list = m_controls.ListBrowsers;
    const int count = list.count();
    // Also keeps the modulo below from dividing by zero; otherwise step -1 from row 0 of 5 gives
    // ((0 - 1) % 5 + 5) % 5 = 4, the last row.
    if (count == 0)
        return;
    // The list's own selection change selects the window, as a click on it does.
    list.setCurrentRow(((list.currentRow() + step) % count + count) % count);
}

void BrowserWindowSet::ListBrowsersClick()
{
    const QListWidgetItem *item = m_controls.ListBrowsers.currentItem();
    // No current item, for example after the list was cleared, selects nothing.
    if (!item)
        return;
    SelectBrowserWindow(qint16(item->data(Qt::UserRole).toInt()));
}

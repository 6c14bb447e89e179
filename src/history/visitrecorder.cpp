/*
 * Turns window events into history writes: watch hooks every non-private browser's navigation and
 * title signals, addressEntered marks the current window's next load as typed, and pageLoaded
 * records the visit with the title gathered since navigation began. State is kept per window index
 * in m_pages, m_titles and m_typed.
 */
#include "history/visitrecorder.h"

#include "browser/browserwindowset.h"
#include "history/historythread.h"
#include "platform/browsercontrol.h"
#include "platform/makersitescheme.h"

#include <QUrl>

VisitRecorder::VisitRecorder(BrowserWindowSet &windows, HistoryThread &history, QObject *parent)
    : QObject(parent), m_windows(windows), m_history(history)
{
    connect(&windows, &BrowserWindowSet::browserCreated, this, &VisitRecorder::watch);
}

bool VisitRecorder::IsKept(const QString &url)
{
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")
        || scheme == MakerSiteScheme;
}

void VisitRecorder::watch(qint16 index, BrowserControl *browser)
{
    if (m_windows.gBrowserWindows(index).isPrivate())
        return;
    connect(browser, &BrowserControl::BeforeNavigate, this,
            [this, index](const NavigationRequest &request) { navigationStarted(index, request); });
    connect(browser, &BrowserControl::TitleChange, this,
            [this, index](const QString &title) { titleChanged(index, title); });
}

void VisitRecorder::addressEntered()
{
    if (m_windows.gBrowserWindows(m_windows.gCurBrowser()).isPrivate())
        return;
    m_typed.insert(m_windows.gCurBrowser());
}

void VisitRecorder::navigationStarted(qint16 index, const NavigationRequest &request)
{
    // Only a navigation of the top frame (no target frame name) starts a new page; frame loads
    // keep the page and title.
    if (request.TargetFrameName.isEmpty()) {
        m_titles.remove(index);
        m_pages.remove(index);
    }
}

void VisitRecorder::pageLoaded(qint16 index, const QString &url, bool resumed)
{
    if (m_windows.gBrowserWindows(index).isPrivate())
        return;
    // The typed mark is taken even when the visit is not recorded, so it never carries over to a
    // later page.
    const bool typed = m_typed.remove(index);
    m_pages.insert(index, url);
    if (resumed || !IsKept(url))
        return;
    const QString title = m_titles.value(index);
    // A title equal to the url is the engine's placeholder; it is sent empty so the stored title
    // stays.
    m_history.recordVisit(url, title == url ? QString() : title, typed);
}

void VisitRecorder::titleChanged(qint16 index, const QString &title)
{
    m_titles.insert(index, title);
    // The engine names a page by its address until it has a title of its own.
    const QString page = m_pages.value(index);
    if (!page.isEmpty() && title != page && IsKept(page))
        m_history.setTitle(page, title);
}

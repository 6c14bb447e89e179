#include "platform/newwindows.h"

#include "platform/browserpage.h"
#include "platform/displayaddress.h"
#include "platform/navigationevents.h"
#include "platform/pageview.h"
#include "platform/webengine.h"

#include <QWebEngineNewWindowRequest>

NewWindows::NewWindows(WebEngine &engine, BrowserPage &page, PageView &view, NavigationEvents &navigation,
                       QObject *parent)
    : QObject(parent), m_engine(engine), m_page(page), m_view(view), m_navigation(navigation)
{
    connect(&m_page, &BrowserPage::newWindowRequested, this, &NewWindows::onNewWindowRequested);
}

// A popup that a script opens without the user asking is blocked, and so is one for a script's
// or a data address, which would run or show as a page of no site (the engine marks a script
// address it refused as about:blank#blocked).
void NewWindows::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    const bool fromMenu = m_page.openingFromMenu();
    const QUrl url = request.requestedUrl();
    const QString scheme = url.scheme();
    if ((!request.isUserInitiated() && !fromMenu) || scheme == QStringLiteral("javascript")
        || scheme == QStringLiteral("data") || url == QUrl(QStringLiteral("about:blank#blocked"))) {
        emit StatusTextChange(tr("Pop-up window blocked: %1").arg(DisplayAddress(url)));
        return;
    }
    m_engine.setPendingNewWindow(&request, fromMenu);
    bool processed = false;
    emit NewWindow(NavigationRequest{DisplayAddress(url)}, &processed);
    m_engine.setPendingNewWindow(nullptr, false);
}

// The page's request is known by the very address the engine handed over: read back as typed
// text it could name another page, loaded as the program's own.
bool NewWindows::adopt(const NavigationRequest &request)
{
    QWebEngineNewWindowRequest *opening = m_engine.pendingNewWindow();
    if (m_view.navigated() || !opening || request.URL != opening->requestedUrl().toString())
        return false;
    // A link the user opens from the page's menu is the user's navigation.
    if (m_engine.pendingNewWindowFromUser())
        m_navigation.expect(request);
    opening->openIn(&m_page);
    // The opener may already have written into the new window's first document, and the engine
    // fails when it draws a view of such a document: the view waits for a page of its own, which
    // the opener or the user sends it to.
    m_view.holdFirstDocument(PageView::isFirstDocument(opening->requestedUrl()));
    m_view.showOnceNavigated();
    return true;
}

#include "platform/webenginebrowser.h"

#include "platform/authenticationdialog.h"
#include "platform/browserpage.h"
#include "platform/webengine.h"

#include <QAction>
#include <QAuthenticator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

bool sameAddress(const QUrl &a, const QUrl &b)
{
    const auto options = QUrl::RemoveFragment | QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
    return a.adjusted(options) == b.adjusted(options);
}

QUrl addressOf(const QString &text)
{
    return QUrl::fromUserInput(text);
}

QWebEngineHttpRequest httpRequest(const NavigationRequest &request)
{
    QWebEngineHttpRequest http(addressOf(request.URL));
    if (!request.PostData.isEmpty()) {
        http.setMethod(QWebEngineHttpRequest::Post);
        http.setPostData(request.PostData);
    }
    for (const QString &line : request.Headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            http.setHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
    }
    return http;
}

} // namespace

WebEngineBrowser::WebEngineBrowser(WebEngine &engine, QWebEngineView *view)
    : BrowserControl(view),
      m_engine(engine),
      m_view(view),
      m_page(new BrowserPage(engine.profile(), engine.reportToken(), view))
{
    m_view->hide();
    m_view->setPage(m_page);

    connect(m_page, &BrowserPage::navigationRequest, this, &WebEngineBrowser::onNavigationRequest);
    connect(m_page, &BrowserPage::pageReport, this, &WebEngineBrowser::onPageReport);
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int progress) { emit ProgressChange(progress, ProgressMax); });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_interruption = Interruption::None; });
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::onLoadFinished);
    connect(m_page, &QWebEnginePage::titleChanged, this, &BrowserControl::TitleChange);
    // The status bar shows the address of the link under the pointer, and nothing once it leaves.
    connect(m_page, &QWebEnginePage::linkHovered, this, &BrowserControl::StatusTextChange);
    connect(m_page->action(QWebEnginePage::Back), &QAction::changed, this,
            [this] { updateCommandState(CommandBack, QWebEnginePage::Back, m_backEnabled); });
    connect(m_page->action(QWebEnginePage::Forward), &QAction::changed, this,
            [this] { updateCommandState(CommandForward, QWebEnginePage::Forward, m_forwardEnabled); });
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &WebEngineBrowser::onNewWindowRequested);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &WebEngineBrowser::onRenderProcessTerminated);
    connect(m_page, &QWebEnginePage::authenticationRequired, m_view,
            [this](const QUrl &url, QAuthenticator *authenticator) { AskForCredentials(m_view, url, authenticator); });
    connect(m_page, &QWebEnginePage::proxyAuthenticationRequired, m_view,
            [this](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                AskForCredentials(m_view, QUrl(QStringLiteral("http://") + proxyHost), authenticator);
            });
}

// BeforeNavigate: every request the engine asks to let through, in the main frame or in a child
// frame. A redirect asks again and so is a navigation of its own. A reload asks too, but it
// repeats the page in place, so it starts no navigation of the history. The engine reveals no
// flags or headers of its own: they are those the program asked for, or the content type of a
// form's captured body.
void WebEngineBrowser::onNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    if (type == QWebEnginePage::NavigationTypeReload)
        return;

    NavigationRequest request;
    if (isMainFrame && m_requested && sameAddress(addressOf(m_requested->URL), url))
        request = *m_requested;
    if (!isMainFrame)
        request.TargetFrameName = FrameStandIn;
    if (type == QWebEnginePage::NavigationTypeFormSubmitted && m_submittedForm
        && sameAddress(m_submittedForm->action, url)) {
        request.PostData = m_submittedForm->body;
        request.Headers = QStringLiteral("Content-Type: %1\r\n").arg(m_submittedForm->contentType);
    }
    request.URL = url.toString();
    m_requested.reset();
    m_submittedForm.reset();

    if (isMainFrame) {
        emit StatusTextChange(tr("Opening page %1...").arg(request.URL));
    }
    ++m_openNavigations;
    emit BeforeNavigate(request);
}

// Reports of the page-reporter script: a child frame has loaded (FrameNavigateComplete and its
// navigation's end), or a form is being submitted with this body.
void WebEngineBrowser::onPageReport(const QJsonObject &report)
{
    const QString kind = report.value(QStringLiteral("kind")).toString();
    if (kind == QStringLiteral("frameLoaded")) {
        const QUrl url(report.value(QStringLiteral("url")).toString());
        // A frame's first, empty document was never asked for.
        if (url.scheme() == QStringLiteral("about"))
            return;
        emit NavigateComplete(url.toString());
        endNavigations(1);
    } else if (kind == QStringLiteral("formSubmitted")
               && report.value(QStringLiteral("method")).toString() == QStringLiteral("post")) {
        m_submittedForm = SubmittedForm{QUrl(report.value(QStringLiteral("action")).toString()),
                                        report.value(QStringLiteral("body")).toString().toUtf8(),
                                        report.value(QStringLiteral("contentType")).toString()};
    }
}

// NavigateComplete with the page that was reached, then the end of every navigation still open
// (the page's frames have all loaded by now). A load that was stopped completes nothing; one that
// failed on its own shows the engine's error page, which the user may want to reload.
void WebEngineBrowser::onLoadFinished(bool ok)
{
    if (ok) {
        emit NavigateComplete(m_page->url().toString());
        emit StatusTextChange(tr("Done"));
    } else if (m_interruption == Interruption::None) {
        emit NavigateComplete(m_page->url().toString());
        emit StatusTextChange(tr("Could not open the page"));
    } else if (m_interruption == Interruption::Stopped) {
        emit StatusTextChange(tr("Stopped"));
    }
    // A load that was replaced by a newer one ends only itself.
    endNavigations(m_page->isLoading() ? 1 : m_openNavigations);
}

// ProgressChange -1: once for every navigation that was reported as started.
void WebEngineBrowser::endNavigations(int count)
{
    count = qMin(count, m_openNavigations);
    for (int i = 0; i < count; ++i) {
        --m_openNavigations;
        emit ProgressChange(ProgressFinished, ProgressMax);
    }
}

// CommandStateChange: whenever going back or forward becomes possible or impossible.
void WebEngineBrowser::updateCommandState(int command, QWebEnginePage::WebAction action, bool &shown)
{
    const bool enabled = m_page->action(action)->isEnabled();
    if (enabled == shown)
        return;
    shown = enabled;
    emit CommandStateChange(command, enabled);
}

// NewWindow: a link with a target, window.open or a form with a target. A popup that a script
// opens without the user asking is blocked; any other is handed to the program, whose new
// browser instance adopts the engine's new page on its first Navigate.
void WebEngineBrowser::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    if (!request.isUserInitiated()) {
        emit StatusTextChange(tr("Pop-up window blocked: %1").arg(request.requestedUrl().toString()));
        return;
    }
    m_engine.setPendingNewWindow(&request);
    bool processed = false;
    emit NewWindow(NavigationRequest{request.requestedUrl().toString()}, &processed);
    m_engine.setPendingNewWindow(nullptr);
}

// A renderer that crashed or was killed leaves nothing to load into: whatever was still coming is
// cancelled, and the next navigation starts a new renderer.
void WebEngineBrowser::onRenderProcessTerminated()
{
    m_interruption = Interruption::Crashed;
    m_page->triggerAction(QWebEnginePage::Stop);
    endNavigations(m_openNavigations);
    emit StatusTextChange(tr("The page stopped working. Reload it or go to another page."));
}

void WebEngineBrowser::Navigate(const QString &url)
{
    // An empty address goes nowhere.
    if (url.trimmed().isEmpty())
        return;
    m_page->load(addressOf(url));
    showViewOnceNavigated();
}

void WebEngineBrowser::Navigate(const NavigationRequest &request)
{
    QWebEngineNewWindowRequest *opening = m_engine.pendingNewWindow();
    if (!m_navigated && opening && sameAddress(opening->requestedUrl(), addressOf(request.URL))) {
        opening->openIn(m_page);
        showViewOnceNavigated();
        return;
    }
    if (request.URL.trimmed().isEmpty())
        return;
    // A named frame cannot be addressed through the engine: the page loads in the whole view.
    m_requested = request;
    const QUrl url = addressOf(request.URL);
    if (!request.PostData.isEmpty() && url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")
        && request.Headers.contains(QStringLiteral("application/x-www-form-urlencoded"))) {
        postFromPage(url, request.PostData);
        return;
    }
    m_page->load(httpRequest(request));
    showViewOnceNavigated();
}

// Until its first page is asked for, an instance has nothing to show, and the window's own
// background shows through. Its view is set up for drawing on its first showing, which takes the
// engine a while: done after the first request, the page is already on its way meanwhile.
void WebEngineBrowser::showViewOnceNavigated()
{
    m_navigated = true;
    m_view->setVisible(m_visible);
}

// The engine loads a posted request only over HTTP; to any other scheme (the bundled maker site's)
// the current page submits a form built from the body, as the original form did.
void WebEngineBrowser::postFromPage(const QUrl &url, const QByteArray &body)
{
    const QString script = QStringLiteral(
        "(() => { const form = document.createElement('form'); form.method = 'post'; form.action = %1;"
        " for (const [name, value] of new URLSearchParams(%2)) {"
        "  const field = document.createElement('input'); field.type = 'hidden';"
        "  field.name = name; field.value = value; form.appendChild(field); }"
        " (document.body || document.documentElement).appendChild(form); form.submit(); })()");
    const auto quoted = [](const QString &text) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    m_page->runJavaScript(script.arg(quoted(url.toString()), quoted(QString::fromUtf8(body))),
                          QWebEngineScript::ApplicationWorld);
}

void WebEngineBrowser::GoBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebEngineBrowser::GoForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void WebEngineBrowser::Stop()
{
    m_interruption = Interruption::Stopped;
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebEngineBrowser::Refresh()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

// Busy from the start of a load until nothing loads, frames included.
bool WebEngineBrowser::Busy() const
{
    return m_page->isLoading() || m_openNavigations > 0;
}

void WebEngineBrowser::setVisible(bool visible)
{
    m_visible = visible;
    if (m_navigated)
        m_view->setVisible(visible);
}

bool WebEngineBrowser::isVisible() const
{
    return m_visible;
}

void WebEngineBrowser::setEnabled(bool enabled)
{
    m_view->setEnabled(enabled);
}

bool WebEngineBrowser::isEnabled() const
{
    return m_view->isEnabled();
}

void WebEngineBrowser::raise()
{
    m_view->raise();
}

void WebEngineBrowser::setGeometry(const QRect &rect)
{
    m_view->setGeometry(rect);
}

QRect WebEngineBrowser::geometry() const
{
    return m_view->geometry();
}

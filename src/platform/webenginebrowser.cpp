#include "platform/webenginebrowser.h"

#include "platform/addresstext.h"
#include "platform/displayaddress.h"
#include "platform/browserpage.h"
#include "platform/fullscreenview.h"
#include "platform/pagedialog.h"
#include "platform/pagedialogs.h"
#include "platform/pagefocus.h"
#include "platform/pagesignin.h"
#include "platform/permissionprompts.h"
#include "platform/rendererwatch.h"
#include "platform/webengine.h"

#include <QAction>
#include <QAuthenticator>
#include <QDir>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPrinter>
#include <QWebEngineCertificateError>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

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

// The empty document a new window starts with, which its opener can write into.
bool isFirstDocument(const QUrl &url)
{
    return url.isEmpty() || url.toString(QUrl::RemoveFragment) == QStringLiteral("about:blank");
}

} // namespace

WebEngineBrowser::WebEngineBrowser(WebEngine &engine, QWebEngineView *view)
    : BrowserControl(view),
      m_engine(engine),
      m_view(view),
      m_dialogs(new PageDialogs(engine.dialogScheme(), view)),
      m_prompts(new PermissionPrompts(view)),
      m_signIn(new PageSignIn(view)),
      m_page(new BrowserPage(engine.profile(), engine.reportToken(), engine.dialogToken(), *m_dialogs, view)),
      m_watch(new RendererWatch(*m_page, engine, this))
{
    m_view->hide();
    m_view->setPage(m_page);
    connect(new PageFocus(*m_view), &PageFocus::promptShown, this, &BrowserControl::PromptShown);
    m_framesQuiet.setSingleShot(true);
    m_framesQuiet.setInterval(FrameQuietMs);

    connect(m_page, &BrowserPage::navigationRequest, this, &WebEngineBrowser::onNavigationRequest);
    connect(m_page, &BrowserPage::actionTriggered, this, &WebEngineBrowser::onActionTriggered);
    connect(m_page, &BrowserPage::pageReport, this, &WebEngineBrowser::onPageReport);
    connect(m_page, &BrowserPage::programLinkFollowed, this, &WebEngineBrowser::onProgramLink);
    connect(m_page, &QWebEnginePage::certificateError, this, &WebEngineBrowser::onCertificateError);
    connect(m_page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &result) {
        emit FindResult(result.activeMatch(), result.numberOfMatches());
    });
    // The engine's menu for the page, with the program's own commands after it.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &WebEngineBrowser::showPageMenu);
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (!quiet())
            emit ProgressChange(progress, ProgressMax);
    });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_interruption = Interruption::None;
        noteRenderer();
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::onLoadFinished);
    connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        if (!quiet())
            emit TitleChange(title);
    });
    // The engine's address is that of the page on screen: it changes when a page arrives or
    // moves within itself, never for a navigation that is only under way.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        // A main frame that got a page is alive: whatever a check of its renderer waits for
        // went with a page that has been replaced or put aside meanwhile.
        m_watch->cancel();
        m_historyRequested = false;
        m_engine.storedData().noteVisit(url);
        if (!quiet())
            emit AddressChange(DisplayAddress(url), false);
    });
    // The status bar shows the address of the link under the pointer, and nothing once it leaves.
    connect(m_page, &QWebEnginePage::linkHovered, this, [this](const QString &url) {
        if (!quiet())
            emit StatusTextChange(DisplayAddress(QUrl(url)));
    });
    connect(m_page->action(QWebEnginePage::Back), &QAction::changed, this,
            [this] { updateCommandState(CommandBack, QWebEnginePage::Back, m_backEnabled); });
    connect(m_page->action(QWebEnginePage::Forward), &QAction::changed, this,
            [this] { updateCommandState(CommandForward, QWebEnginePage::Forward, m_forwardEnabled); });
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &WebEngineBrowser::onNewWindowRequested);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &WebEngineBrowser::onRenderProcessTerminated);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, &WebEngineBrowser::onFullScreenRequested);
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this, &WebEngineBrowser::onPermissionRequested);
    connect(m_page, &QWebEnginePage::featurePermissionRequestCanceled, m_prompts, &PermissionPrompts::cancel);
    connect(m_prompts, &PermissionPrompts::answered, this, &WebEngineBrowser::onPermissionAnswered);
    connect(m_page, &QWebEnginePage::printRequested, this, &BrowserControl::PrintRequested);
    connect(m_view, &QWebEngineView::printFinished, this, &BrowserControl::PrintFinished);
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString &, bool ok) {
        if (m_pdfDone)
            std::exchange(m_pdfDone, nullptr)(ok);
    });
    connect(m_page, &QWebEnginePage::authenticationRequired, m_signIn,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                m_signIn->ask(url, authenticator->realm(), authenticator);
            });
    connect(m_page, &QWebEnginePage::proxyAuthenticationRequired, m_signIn,
            [this](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                m_signIn->askForProxy(proxyHost, authenticator->realm(), authenticator);
            });
    connect(m_signIn, &PageSignIn::askAgain, this, &WebEngineBrowser::Refresh);
    connect(m_dialogs, &PageDialogs::openChanged, m_watch, &RendererWatch::setPaused);
    connect(m_dialogs, &PageDialogs::stayed, this, [this] {
        m_requested.reset();
        m_historyRequested = false;
        emit AddressChange(DisplayAddress(m_page->url()), false);
    });
    connect(&m_framesQuiet, &QTimer::timeout, this, [this] {
        if (!m_page->isLoading())
            endNavigations(m_openNavigations);
    });
}

WebEngineBrowser::~WebEngineBrowser()
{
    delete m_fullScreen;
}

// BeforeNavigate: every request the engine asks to let through, in the main frame or in a child
// frame. A reload repeats the page in place, and a redirect goes on with the navigation it
// belongs to: neither starts a navigation of the history. The engine reveals no flags or
// headers of its own: they are those the program asked for, or the content type of a form's
// captured body. A navigation the user started shows its address at once; any other shows it
// only when its page arrives.
void WebEngineBrowser::onNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    // An address the user typed, or a link or a form they have just clicked in the page; a
    // frame's navigation never is theirs.
    const bool theirs = isMainFrame
        && (type == QWebEnginePage::NavigationTypeTyped
            || ((type == QWebEnginePage::NavigationTypeLinkClicked || type == QWebEnginePage::NavigationTypeFormSubmitted)
                && takeUserActivation()));
    m_askedFor.append({url, theirs});
    if (m_askedFor.size() > AskedForKept)
        m_askedFor.removeFirst();
    if (isMainFrame)
        m_mainTarget = url;
    if (type == QWebEnginePage::NavigationTypeReload || type == QWebEnginePage::NavigationTypeRedirect || m_quietWake)
        return;
    // A frozen page that another window's page sends elsewhere wakes for it.
    if (m_page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen) {
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        emit Woke();
    }
    // A certificate page takes the place of the navigation it tells about; seen again in the
    // history, it is a navigation to the address it stands for.
    const std::optional<CertificatePages::Problem> problem = isMainFrame
        ? m_certificates.problemShownAt(url) : std::nullopt;
    if (problem && std::exchange(m_certificatePageComing, false))
        return;

    NavigationRequest request;
    bool byUser = false;
    if (isMainFrame) {
        m_signIn->pageLeft();
        if (m_requested && sameAddress(addressOf(m_requested->URL), url)) {
            request = *m_requested;
            byUser = true;
        } else {
            byUser = type == QWebEnginePage::NavigationTypeBackForward && m_historyRequested;
        }
        m_requested.reset();
        m_historyRequested = false;
    } else {
        request.TargetFrameName = FrameStandIn;
        m_frameNavigations.append(url);
    }
    if (type == QWebEnginePage::NavigationTypeFormSubmitted && m_submittedForm
        && sameAddress(m_submittedForm->action, url)) {
        request.PostData = m_submittedForm->body;
        request.Headers = QStringLiteral("Content-Type: %1\r\n").arg(m_submittedForm->contentType);
    }
    request.URL = DisplayAddress(problem ? problem->url : url);
    m_submittedForm.reset();

    if (isMainFrame)
        emit StatusTextChange(tr("Opening page %1...").arg(request.URL));
    ++m_openNavigations;
    emit BeforeNavigate(request);
    if (byUser)
        emit AddressChange(request.URL, true);
    watchFrames();
}

// The history commands, whether the program or the page's menu gives them: the page is left
// (its dialog closes), and a renderer that does not answer meanwhile is ended.
void WebEngineBrowser::onActionTriggered(QWebEnginePage::WebAction action)
{
    switch (action) {
    case QWebEnginePage::Back:
    case QWebEnginePage::Forward:
        m_historyRequested = true;
        [[fallthrough]];
    case QWebEnginePage::Reload:
    case QWebEnginePage::ReloadAndBypassCache:
        m_dialogs->pageLeft();
        m_signIn->pageLeft();
        noteRenderer();
        m_watch->check([this, action] { m_page->triggerAction(action); });
        break;
    case QWebEnginePage::DownloadLinkToDisk:
    case QWebEnginePage::DownloadImageToDisk:
    case QWebEnginePage::DownloadMediaToDisk:
        if (const QWebEngineContextMenuRequest *menu = m_view->lastContextMenuRequest()) {
            m_askedFor.append({action == QWebEnginePage::DownloadLinkToDisk ? menu->linkUrl() : menu->mediaUrl(),
                               true});
        }
        break;
    case QWebEnginePage::Stop:
        m_interruption = Interruption::Stopped;
        noteRenderer();
        m_dialogs->close();
        m_signIn->close();
        m_watch->check([] {});
        break;
    default:
        break;
    }
}

// Reports of the page-reporter script: a new document in the main frame, a child frame that
// has loaded (FrameNavigateComplete and its navigation's end), or a form being submitted with
// this body.
void WebEngineBrowser::onPageReport(const QJsonObject &report)
{
    const QString kind = report.value(QStringLiteral("kind")).toString();
    if (kind == QStringLiteral("document")) {
        m_watch->cancel();
        m_dialogs->documentChanged();
        m_prompts->closeAll();
        m_signIn->documentChanged();
        m_formEdited = false;
    } else if (kind == QStringLiteral("formEdited")) {
        m_formEdited = true;
    } else if (kind == QStringLiteral("frameLoaded")) {
        if (m_quietWake)
            return;
        const QUrl url(report.value(QStringLiteral("url")).toString());
        // A frame's first, empty document was never asked for.
        if (url.scheme() == QStringLiteral("about"))
            return;
        m_frameNavigations.removeOne(url);
        emit NavigateComplete(DisplayAddress(url));
        endNavigations(1);
        watchFrames();
    } else if (kind == QStringLiteral("formSubmitted")) {
        m_formEdited = false;
        m_submittedForm = SubmittedFormFromReport(report);
    }
}

// NavigateComplete with the page that was reached, and its title, then the end of every
// navigation still open (the page's frames have all loaded by now). A load that was stopped
// completes nothing; one that failed on its own shows the engine's error page, which the user may
// want to reload. Once nothing loads, the address box shows the page on screen again, whatever
// was under way.
void WebEngineBrowser::onLoadFinished(bool ok)
{
    noteRenderer();
    if (m_firstDocumentHeld && !isFirstDocument(m_page->url())) {
        m_firstDocumentHeld = false;
        m_view->setVisible(m_visible && m_navigated);
    }
    if (m_quietWake) {
        if (!m_page->isLoading() && !std::exchange(m_wakeAgain, false))
            endQuietWake();
        return;
    }
    if (ok)
        emit PageLoaded(m_page->url().toString());
    if (ok || m_interruption == Interruption::None) {
        emit NavigateComplete(DisplayAddress(m_page->url()));
        // The engine tells a title only when it changes: a page visited again would otherwise
        // leave the bulb of its visit without one.
        emit TitleChange(m_page->title());
    }
    if (ok) {
        emit StatusTextChange(tr("Done"));
        m_watch->cancel();
    } else if (m_interruption == Interruption::None) {
        emit StatusTextChange(tr("Could not open the page"));
        emit PageFailed(DisplayAddress(m_page->url()));
    } else if (m_interruption == Interruption::Stopped) {
        emit StatusTextChange(tr("Stopped"));
    }
    // A load that was replaced by a newer one ends only itself.
    endNavigations(m_page->isLoading() ? 1 : m_openNavigations);
    if (m_page->isLoading())
        return;
    m_requested.reset();
    m_dialogs->pageStayed();
    emit AddressChange(DisplayAddress(m_page->url()), false);
    if (m_afterLoad)
        std::exchange(m_afterLoad, nullptr)();
}

// The engine tells the renderer's process only when asked, and no longer once it has gone: it
// is noted whenever the page shows activity, to tell later whether the program ended it.
void WebEngineBrowser::noteRenderer()
{
    if (const qint64 pid = m_page->renderProcessPid(); pid > 0)
        m_rendererPid = pid;
}

// ProgressChange -1: once for every navigation that was reported as started.
void WebEngineBrowser::endNavigations(int count)
{
    count = qMin(count, m_openNavigations);
    for (int i = 0; i < count; ++i) {
        --m_openNavigations;
        emit ProgressChange(ProgressFinished, ProgressMax);
    }
    if (m_openNavigations == 0) {
        m_frameNavigations.clear();
        m_framesQuiet.stop();
    }
}

// Frames that start after their page has loaded: some never tell that they are done.
void WebEngineBrowser::watchFrames()
{
    if (!m_page->isLoading() && m_openNavigations > 0)
        m_framesQuiet.start();
}

// CommandStateChange: whenever going back or forward becomes possible or impossible.
void WebEngineBrowser::updateCommandState(int command, QWebEnginePage::WebAction action, bool &shown)
{
    if (quiet())
        return;
    const bool enabled = m_page->action(action)->isEnabled();
    if (enabled == shown)
        return;
    shown = enabled;
    emit CommandStateChange(command, enabled);
}

// NewWindow: a link with a target, window.open, a form with a target, or a link the user
// opens from the page's menu. A popup that a script opens without the user asking is blocked,
// and so is one for a script's or a data address, which would run or show as a page of no site
// (the engine marks a script address it refused as about:blank#blocked). Any other is handed to
// the program, whose new browser instance adopts the engine's new page on its first Navigate.
void WebEngineBrowser::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    const bool fromMenu = m_page->openingFromMenu();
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

WebEngineBrowser::Claim WebEngineBrowser::claimDownload(const QUrl &url)
{
    qsizetype asked = m_askedFor.size() - 1;
    while (asked >= 0 && m_askedFor[asked].first != url)
        --asked;
    if (asked < 0)
        return Claim::None;
    const bool byUser = m_askedFor.takeAt(asked).second;
    if (m_frameNavigations.removeOne(url) && !m_page->isLoading()) {
        endNavigations(1);
        watchFrames();
    }
    return byUser ? Claim::ByUser : Claim::ByPage;
}

bool WebEngineBrowser::takeUserActivation()
{
    const bool active = m_userActivation.isValid() && m_userActivation.elapsed() < UserActivationMs;
    m_userActivation.invalidate();
    return active;
}

// The site is that of the page on screen; a window with none yet goes by the download's own.
bool WebEngineBrowser::takePageSave(QWebEngineDownloadRequest *request)
{
    const QString path = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
    if (!m_pageSaves.removeOne(QDir::cleanPath(path)))
        return false;
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request, path] {
        emit SaveFinished(path, request->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
    request->accept();
    return true;
}

void WebEngineBrowser::offerDownload(Download *download, bool byUser)
{
    QUrl page = m_page->url();
    if (page.host().isEmpty())
        page = download->url();
    const QString site = page.port() < 0 ? page.host() : QStringLiteral("%1:%2").arg(page.host()).arg(page.port());
    emit DownloadRequested(download, site, byUser);
}

void WebEngineBrowser::AskAboutDownloads(const QString &site, const QString &fileName,
                                         std::function<void(bool)> answered)
{
    auto *question = new PageDialog(PageDialog::Kind::Downloads, site,
                                    tr("It has saved a file already. Save \"%1\" and the files it asks for after it, "
                                       "until the program ends?").arg(fileName),
                                    QString(), false, m_view);
    connect(question, &PageDialog::answered, this, [question, answered = std::move(answered)](bool allowed) {
        question->deleteLater();
        answered(allowed);
    });
    question->open();
}

// The page fills the screen on a window of its own until it leaves full screen.
void WebEngineBrowser::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    request.accept();
    if (request.toggleOn() && !m_fullScreen)
        m_fullScreen = new FullScreenView(m_page, m_view);
    else if (!request.toggleOn() && m_fullScreen)
        m_fullScreen->deleteLater();
}

// A site whose certificate the engine does not trust: unless the user has accepted it for this
// site already, the program's own page tells what is wrong in place of the page asked for,
// under its address. Anything else that fails so (a frame's page) is refused.
void WebEngineBrowser::onCertificateError(const QWebEngineCertificateError &error)
{
    static const QHash<QWebEngineCertificateError::Type, CertificatePages::Fault> faults{
        {QWebEngineCertificateError::CertificateDateInvalid, CertificatePages::Fault::Expired},
        {QWebEngineCertificateError::CertificateCommonNameInvalid, CertificatePages::Fault::OtherSite},
        {QWebEngineCertificateError::CertificateAuthorityInvalid, CertificatePages::Fault::UnknownAuthority},
        {QWebEngineCertificateError::CertificateRevoked, CertificatePages::Fault::Revoked}};
    const QUrl url = error.url();
    if (error.isOverridable() && m_engine.certificateAllowed(url.host())) {
        QWebEngineCertificateError(error).acceptCertificate();
        return;
    }
    if (!sameAddress(url, m_mainTarget)) {
        QWebEngineCertificateError(error).rejectCertificate();
        return;
    }
    // The navigation waits for its answer until the page has taken its place: the engine's
    // own error page never shows.
    QWebEngineCertificateError waiting(error);
    waiting.defer();
    const CertificatePages::Problem problem{url, faults.value(error.type(), CertificatePages::Fault::Other),
                                            error.isOverridable()};
    QMetaObject::invokeMethod(this, [this, waiting, problem]() mutable {
        m_certificatePageComing = true;
        m_page->setHtml(m_certificates.page(problem), problem.url);
        waiting.rejectCertificate();
    }, Qt::QueuedConnection);
}

// The user's choice on a certificate page, taken only from the page that asks it.
void WebEngineBrowser::onProgramLink(const QUrl &link)
{
    const std::optional<CertificatePages::Answer> answer = m_certificates.answer(link);
    if (!answer || !sameAddress(m_page->url(), answer->problem.url))
        return;
    const QUrl url = answer->problem.url;
    if (answer->choice == CertificatePages::Choice::Proceed) {
        m_engine.allowCertificateOf(url.host());
        userLoads([this, url] {
            m_requested = NavigationRequest{url.toString()};
            m_page->load(url);
        });
    } else if (m_page->action(QWebEnginePage::Back)->isEnabled()) {
        GoBack();
    } else {
        userLoads([this] { m_page->load(QUrl(QStringLiteral("about:blank"))); });
    }
}

void WebEngineBrowser::showPageMenu(const QPoint &pos)
{
    QMenu *menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(tr("Find..."), this, &BrowserControl::FindRequested);
    menu->addAction(tr("Downloads"), this, &BrowserControl::DownloadsRequested);
    menu->popup(m_view->mapToGlobal(pos));
}

namespace {

// What the program asks about for each of the engine's requests; the pointer is never asked for.
PageFeatures featuresOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Geolocation:
        return PageFeature::Location;
    case QWebEnginePage::Notifications:
        return PageFeature::Notifications;
    case QWebEnginePage::MediaAudioCapture:
        return PageFeature::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return PageFeature::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return PageFeature::Camera | PageFeature::Microphone;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return PageFeature::Screen;
    case QWebEnginePage::MouseLock:
        break;
    }
    return {};
}

} // namespace

// A page asks to use something: the answer the program knows, or the user's over the page.
void WebEngineBrowser::onPermissionRequested(const QUrl &origin, QWebEnginePage::Feature feature)
{
    const PageFeatures features = featuresOf(feature);
    PermissionAnswer answer = features ? PermissionAnswer::Ask : PermissionAnswer::Block;
    if (features)
        emit PermissionRequested(origin.toString(), features, &answer);
    if (answer == PermissionAnswer::Ask)
        m_prompts->ask(origin, feature, features);
    else
        m_page->setFeaturePermission(origin, feature,
                                     answer == PermissionAnswer::Allow ? QWebEnginePage::PermissionGrantedByUser
                                                                       : QWebEnginePage::PermissionDeniedByUser);
}

void WebEngineBrowser::onPermissionAnswered(const QUrl &origin, QWebEnginePage::Feature feature,
                                            PageFeatures features, bool allowed, bool chosen)
{
    m_page->setFeaturePermission(origin, feature,
                                 allowed ? QWebEnginePage::PermissionGrantedByUser
                                         : QWebEnginePage::PermissionDeniedByUser);
    if (chosen)
        emit PermissionChosen(origin.toString(), features, allowed);
}

// A renderer that crashed or was killed leaves nothing to load into: whatever was still coming is
// cancelled, and the next navigation starts a new renderer. One that the program ended because
// it did not answer is recovered at once: the window that asked does again what the user asked,
// and any other window that shared the renderer loads its page again.
void WebEngineBrowser::onRenderProcessTerminated()
{
    // A discarded page has no renderer to lose, and the end of the renderer a page had before
    // its discard is no news once it has a live one again.
    const bool formerRenderer = std::exchange(m_formerRendererEnding, false);
    if (m_page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded
        || (formerRenderer && m_page->renderProcessPid() > 0))
        return;
    // Woken into that renderer as it ended: the page loads again, still quietly.
    if (m_quietWake) {
        m_wakeAgain = true;
        QTimer::singleShot(0, this, [this] { m_page->QWebEnginePage::triggerAction(QWebEnginePage::Reload); });
        return;
    }
    const bool ended = m_engine.endedRenderer(m_rendererPid);
    m_rendererPid = 0;
    m_interruption = Interruption::Crashed;
    m_dialogs->close();
    m_signIn->pageLeft();
    std::function<void()> again = m_watch->takeRetry();
    m_watch->cancel();
    m_page->QWebEnginePage::triggerAction(QWebEnginePage::Stop);
    endNavigations(m_openNavigations);
    if (!ended) {
        emit StatusTextChange(tr("The page stopped working. Reload it or go to another page."));
        return;
    }
    emit StatusTextChange(tr("The page did not respond, so it was stopped."));
    if (!again)
        again = [this] { m_page->triggerAction(QWebEnginePage::Reload); };
    // The load that was under way still ends first.
    if (m_page->isLoading())
        m_afterLoad = again;
    else
        QTimer::singleShot(0, this, again);
}

bool WebEngineBrowser::Navigate(const QString &text)
{
    const QUrl url = AddressFromText(text);
    if (url.isEmpty()) {
        if (!text.trimmed().isEmpty())
            emit StatusTextChange(tr("\"%1\" is not an address").arg(text.trimmed()));
        return false;
    }
    userLoads([this, url] {
        m_requested = NavigationRequest{url.toString()};
        m_page->load(url);
    });
    return true;
}

void WebEngineBrowser::Navigate(const NavigationRequest &request)
{
    // The page's request is known by the very address the engine handed over: read back as
    // typed text it could name another page, loaded as the program's own.
    QWebEngineNewWindowRequest *opening = m_engine.pendingNewWindow();
    if (!m_navigated && opening && request.URL == opening->requestedUrl().toString()) {
        // A link the user opens from the page's menu is the user's navigation.
        if (m_engine.pendingNewWindowFromUser())
            m_requested = request;
        opening->openIn(m_page);
        // The opener may already have written into the new window's first document, and the
        // engine fails when it draws a view of such a document: the view waits for a page
        // of its own, which the opener or the user sends it to.
        m_firstDocumentHeld = isFirstDocument(opening->requestedUrl());
        showViewOnceNavigated();
        return;
    }
    if (request.URL.trimmed().isEmpty())
        return;
    // A named frame cannot be addressed through the engine: the page loads in the whole view.
    const QUrl url = addressOf(request.URL);
    if (!request.PostData.isEmpty() && url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")
        && request.Headers.contains(QStringLiteral("application/x-www-form-urlencoded"))) {
        m_requested = request;
        postFromPage(url, request.PostData);
        return;
    }
    userLoads([this, request] {
        m_requested = request;
        m_page->load(httpRequest(request));
    });
}

// The user sends the page elsewhere: it is left (its dialog closes), and if its renderer does
// not answer meanwhile, it is ended and the load is done again.
void WebEngineBrowser::userLoads(const std::function<void()> &load)
{
    m_quietWake = false;
    m_wakeAgain = false;
    m_dialogs->pageLeft();
    m_signIn->pageLeft();
    noteRenderer();
    load();
    showViewOnceNavigated();
    m_watch->check(load);
}

// Until its first page is asked for, an instance has nothing to show, and the window's own
// background shows through. Its view is set up for drawing on its first showing, which takes the
// engine a while: done after the first request, the page is already on its way meanwhile.
void WebEngineBrowser::showViewOnceNavigated()
{
    m_navigated = true;
    m_view->setVisible(m_visible && !m_firstDocumentHeld);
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

// Stop ends every navigation: the engine reports the end of a stopped page load, but not that
// of frames that went on loading after their page.
void WebEngineBrowser::Stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
    if (!m_page->isLoading())
        endNavigations(m_openNavigations);
}

void WebEngineBrowser::Refresh()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebEngineBrowser::RefreshBypassingCache()
{
    m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

// Busy from the start of a load until nothing loads, frames included. A page loading again
// after a discard is not busy: it is where it was.
bool WebEngineBrowser::Busy() const
{
    return !m_quietWake && (m_page->isLoading() || m_openNavigations > 0);
}

void WebEngineBrowser::setVisible(bool visible)
{
    m_visible = visible;
    if (visible)
        wakeQuietly();
    if (m_navigated)
        m_view->setVisible(visible && !m_firstDocumentHeld);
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

double WebEngineBrowser::zoomFactor() const
{
    return m_page->zoomFactor();
}

void WebEngineBrowser::setZoomFactor(double factor)
{
    m_page->setZoomFactor(factor);
}

void WebEngineBrowser::focusPage()
{
    m_view->setFocus(Qt::OtherFocusReason);
}

void WebEngineBrowser::FindText(const QString &text, bool backward)
{
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void WebEngineBrowser::placeInTabOrderBefore(QWidget *next)
{
    m_tabNext = next;
    m_view->installEventFilter(this);
    orderTabs();
}

// The engine makes the widget that takes the page's input once the page exists, and anew after
// a renderer has gone; the tab order is set for each. Tab reaches the page through the view,
// which comes later than the controls made with the window, and the page's input widget comes
// later still: what follows the page is moved after that widget, so that the view and its input
// stay together, one stop for Tab and Shift+Tab.
void WebEngineBrowser::orderTabs()
{
    if (m_tabNext && m_view->focusProxy())
        QWidget::setTabOrder(m_view->focusProxy(), m_tabNext);
    // The user's clicks and keys reach the page there.
    if (m_view->focusProxy())
        m_view->focusProxy()->installEventFilter(this);
}

bool WebEngineBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->focusProxy()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        m_userActivation.start();
    if (watched == m_view && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, &WebEngineBrowser::orderTabs, Qt::QueuedConnection);
    return BrowserControl::eventFilter(watched, event);
}

QString WebEngineBrowser::title() const
{
    return m_page->title();
}

// The engine prints to a printer through pictures of the pages. A PDF file, as "Print to file"
// asks for, it writes itself, text and all.
void WebEngineBrowser::print(QPrinter *printer)
{
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges(),
                   [this](bool ok) { emit PrintFinished(ok); });
        return;
    }
    m_view->print(printer);
}

void WebEngineBrowser::saveAs(const QString &filePath, SaveFormat format)
{
    if (format == SaveFormat::CompleteHtml) {
        m_pageSaves.append(QDir::cleanPath(filePath));
        m_page->save(filePath, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
        return;
    }
    printToPdf(filePath, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), {},
               [this, filePath](bool ok) { emit SaveFinished(filePath, ok); });
}

void WebEngineBrowser::printToPdf(const QString &filePath, const QPageLayout &layout, const QPageRanges &ranges,
                                  std::function<void(bool)> done)
{
    // One document at a time: the engine tells the end of each without telling which.
    if (m_pdfDone) {
        done(false);
        return;
    }
    m_pdfDone = std::move(done);
    m_page->printToPdf(filePath, layout, ranges);
}

PageLifecycle WebEngineBrowser::lifecycle() const
{
    switch (m_page->lifecycleState()) {
    case QWebEnginePage::LifecycleState::Active:
        break;
    case QWebEnginePage::LifecycleState::Frozen:
        return PageLifecycle::Frozen;
    case QWebEnginePage::LifecycleState::Discarded:
        return PageLifecycle::Discarded;
    }
    return PageLifecycle::Active;
}

// Frozen first: the engine tells whether a page can be discarded (no form it used, no page of
// another window that holds it) only once it is no longer active.
void WebEngineBrowser::sleep(PageLifecycle state)
{
    if (m_visible || state == PageLifecycle::Active || mustStayAwake())
        return;
    if (m_page->lifecycleState() == QWebEnginePage::LifecycleState::Active)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    if (state == PageLifecycle::Discarded && m_page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen
        && mayDiscard()) {
        m_sleptTitle = m_page->title();
        m_sleptUrl = m_page->url();
        m_formerRendererEnding = true;
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    }
}

bool WebEngineBrowser::mustStayAwake() const
{
    return m_page->recentlyAudible() || dialogOpen() || m_signIn->asking() || m_page->isLoading()
        || m_openNavigations > 0 || m_formEdited;
}

bool WebEngineBrowser::mayDiscard() const
{
    return m_page->lifecycleState() == QWebEnginePage::LifecycleState::Active
        || m_page->recommendedState() == QWebEnginePage::LifecycleState::Discarded;
}

// The page's script dialogs, its sign-in boxes and its permission questions all open over the view.
bool WebEngineBrowser::dialogOpen() const
{
    const QList<PageDialog *> dialogs = m_view->findChildren<PageDialog *>();
    return std::any_of(dialogs.cbegin(), dialogs.cend(), [](const PageDialog *dialog) { return !dialog->isHidden(); });
}

bool WebEngineBrowser::quiet() const
{
    return m_quietWake || m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active;
}

// Shown again: a frozen page goes on at once; a discarded one loads its page again, from the
// cache where it can, without telling anyone of that load.
void WebEngineBrowser::wakeQuietly()
{
    switch (m_page->lifecycleState()) {
    case QWebEnginePage::LifecycleState::Active:
        return;
    case QWebEnginePage::LifecycleState::Discarded:
        // A page that never had an address has nothing to load again.
        m_quietWake = !m_sleptUrl.isEmpty();
        break;
    case QWebEnginePage::LifecycleState::Frozen:
        break;
    }
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

// The page is back; only what differs from what it showed before is news.
void WebEngineBrowser::endQuietWake()
{
    m_quietWake = false;
    if (m_page->title() != m_sleptTitle)
        emit TitleChange(m_page->title());
    if (m_page->url() != m_sleptUrl)
        emit AddressChange(DisplayAddress(m_page->url()), false);
    updateCommandState(CommandBack, QWebEnginePage::Back, m_backEnabled);
    updateCommandState(CommandForward, QWebEnginePage::Forward, m_forwardEnabled);
}

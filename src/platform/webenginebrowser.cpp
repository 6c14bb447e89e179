#include "platform/webenginebrowser.h"

#include "blocking/contentblocker.h"
#include "platform/addresstext.h"
#include "platform/browserpage.h"
#include "platform/certificateflow.h"
#include "platform/displayaddress.h"
#include "platform/navigationevents.h"
#include "platform/newwindows.h"
#include "platform/pageblocking.h"
#include "platform/pagedialogs.h"
#include "platform/pagefocus.h"
#include "platform/devtoolswindow.h"
#include "platform/pageloads.h"
#include "platform/pagepasswords.h"
#include "platform/pagepermissions.h"
#include "platform/pageprinting.h"
#include "platform/pagesignin.h"
#include "platform/pagesleep.h"
#include "platform/rendererrecovery.h"
#include "platform/rendererwatch.h"
#include "platform/requestaddress.h"
#include "platform/webengine.h"

#include <QAction>
#include <QAuthenticator>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineProfile>
#include <QWebEngineView>

WebEngineBrowser::WebEngineBrowser(WebEngine &engine, QWebEngineProfile &profile, QWebEngineView *view)
    : BrowserControl(view),
      m_engine(engine),
      m_view(view),
      m_dialogs(new PageDialogs(engine.dialogScheme(), view)),
      m_signIn(new PageSignIn(view)),
      m_page(new BrowserPage(&profile, engine.reportToken(), engine.dialogToken(), *m_dialogs, view)),
      m_watch(new RendererWatch(*m_page, engine, this))
{
    m_view->hide();
    m_view->setPage(m_page);
    m_pageView = new PageView(*m_view, this);
    m_focus = new PageFocus(*m_view);
    m_sleep = new PageSleep(*m_page, this);
    m_downloads = new DownloadClaims(*m_page, *m_view, this);
    m_certificates = new CertificateFlow(engine, *m_page, this);
    m_navigation = new NavigationEvents(*m_page, *m_sleep, *m_downloads, *m_certificates, *m_signIn, this);
    m_recovery = new RendererRecovery(engine, *m_page, *m_sleep, *m_watch, *m_dialogs, *m_signIn, this);
    m_newWindows = new NewWindows(engine, *m_page, *m_pageView, *m_navigation, this);
    m_permissions = new PagePermissions(*m_page, m_view, this);
    m_printing = new PagePrinting(*m_page, *m_view, this);
    m_passwords = new PagePasswords(*m_page, *m_view, this);
    if (ContentBlocker *blocker = engine.contentBlocker())
        m_blocking = new PageBlocking(m_page, *blocker, *this);
    m_inspector = new DevToolsWindow(*m_page, *m_view, this);
    wire();
}

void WebEngineBrowser::wire()
{
    connect(m_navigation, &NavigationEvents::BeforeNavigate, this, &BrowserControl::BeforeNavigate);
    connect(m_navigation, &NavigationEvents::AddressChange, this, &BrowserControl::AddressChange);
    connect(m_navigation, &NavigationEvents::NavigateComplete, this, &BrowserControl::NavigateComplete);
    connect(m_navigation, &NavigationEvents::PageLoaded, this, &BrowserControl::PageLoaded);
    connect(m_navigation, &NavigationEvents::ProgressChange, this, &BrowserControl::ProgressChange);
    connect(m_navigation, &NavigationEvents::CommandStateChange, this, &BrowserControl::CommandStateChange);
    connect(m_navigation, &NavigationEvents::TitleChange, this, &BrowserControl::TitleChange);
    connect(m_navigation, &NavigationEvents::StatusTextChange, this, &BrowserControl::StatusTextChange);
    connect(m_navigation, &NavigationEvents::NavigationDownloaded, this, &BrowserControl::NavigationDownloaded);
    connect(m_sleep, &PageSleep::TitleChange, this, &BrowserControl::TitleChange);
    connect(m_sleep, &PageSleep::AddressChange, this, &BrowserControl::AddressChange);
    connect(m_sleep, &PageSleep::Woke, this, &BrowserControl::Woke);
    connect(m_sleep, &PageSleep::wakeEnded, m_navigation, &NavigationEvents::updateCommands);
    // Done, as after any page that finishes.
    connect(m_sleep, &PageSleep::wakeEnded, this, [this] { emit StatusTextChange(tr("Done")); });
    connect(m_recovery, &RendererRecovery::navigationsCut, m_navigation, &NavigationEvents::endAll);
    connect(m_recovery, &RendererRecovery::rendererEnded, this, &BrowserControl::RendererEnded);
    connect(m_newWindows, &NewWindows::NewWindow, this, &BrowserControl::NewWindow);
    connect(m_newWindows, &NewWindows::StatusTextChange, this, &BrowserControl::StatusTextChange);
    connect(m_downloads, &DownloadClaims::DownloadRequested, this, &BrowserControl::DownloadRequested);
    connect(m_pageView, &PageView::userActed, m_downloads, &DownloadClaims::noteUserActivation);
    connect(m_pageView, &PageView::userActed, this, &BrowserControl::UserInput);
    connect(m_permissions, &PagePermissions::PermissionRequested, this, &BrowserControl::PermissionRequested);
    connect(m_permissions, &PagePermissions::PermissionChosen, this, &BrowserControl::PermissionChosen);
    connect(m_printing, &PagePrinting::PrintRequested, this, &BrowserControl::PrintRequested);
    connect(m_printing, &PagePrinting::PrintFinished, this, &BrowserControl::PrintFinished);
    connect(m_printing, &PagePrinting::SaveFinished, this, &BrowserControl::SaveFinished);
    connect(m_navigation, &NavigationEvents::PageFailed, this, &BrowserControl::PageFailed);
    connect(m_focus, &PageFocus::promptShown, this, &BrowserControl::PromptShown);
    connect(m_passwords, &PagePasswords::PasswordSubmitted, this, &BrowserControl::PasswordSubmitted);
    connect(m_passwords, &PagePasswords::AccountFieldFocused, this, &BrowserControl::AccountFieldFocused);

    connect(m_page, &BrowserPage::actionTriggered, this, &WebEngineBrowser::onActionTriggered);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::onLoadFinished);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        // A main frame that got a page is alive: whatever a check of its renderer waits for
        // went with a page that has been replaced or put aside meanwhile.
        m_watch->cancel();
        // What a private page visited is no data of the user's to clear: it goes with the run.
        if (!m_page->profile()->isOffTheRecord())
            m_engine.storedData().noteVisit(url);
        m_navigation->pageArrived(url);
    });
    connect(m_navigation, &NavigationEvents::documentChanged, this, [this] {
        m_watch->cancel();
        m_dialogs->documentChanged();
        m_permissions->closeAll();
        m_signIn->documentChanged();
    });
    connect(m_navigation, &NavigationEvents::loaded, m_watch, &RendererWatch::cancel);
    connect(m_dialogs, &PageDialogs::stayed, m_navigation, &NavigationEvents::pageStayed);
    connect(m_dialogs, &PageDialogs::openChanged, m_watch, &RendererWatch::setPaused);

    connect(m_page, &BrowserPage::programLinkFollowed, m_certificates, &CertificateFlow::onProgramLink);
    connect(m_certificates, &CertificateFlow::proceed, this, &WebEngineBrowser::goOnTo);
    connect(m_certificates, &CertificateFlow::turnBack, this, &WebEngineBrowser::turnBack);
    if (m_blocking) {
        m_navigation->addStandIns(*m_blocking);
        connect(m_page, &BrowserPage::programLinkFollowed, m_blocking, &PageBlocking::onProgramLink);
        connect(m_blocking, &PageBlocking::proceed, this, &WebEngineBrowser::goOnTo);
        connect(m_blocking, &PageBlocking::turnBack, this, &WebEngineBrowser::turnBack);
    }

    connect(m_page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &result) {
        emit FindResult(result.activeMatch(), result.numberOfMatches());
    });
    // The engine's menu for the page, with the program's own commands after it.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &WebEngineBrowser::showPageMenu);
    connect(m_page, &QWebEnginePage::authenticationRequired, m_signIn,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                m_signIn->ask(url, authenticator->realm(), authenticator);
            });
    connect(m_page, &QWebEnginePage::proxyAuthenticationRequired, m_signIn,
            [this](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                m_signIn->askForProxy(proxyHost, authenticator->realm(), authenticator);
            });
    connect(m_signIn, &PageSignIn::askAgain, this, &WebEngineBrowser::Refresh);
}

// The history commands, whether the program or the page's menu gives them: the page is left
// (its dialog closes), and a renderer that does not answer meanwhile is ended.
void WebEngineBrowser::onActionTriggered(QWebEnginePage::WebAction action)
{
    switch (action) {
    case QWebEnginePage::Back:
    case QWebEnginePage::Forward:
        m_navigation->expectHistory();
        [[fallthrough]];
    case QWebEnginePage::Reload:
    case QWebEnginePage::ReloadAndBypassCache:
        m_dialogs->pageLeft();
        m_signIn->pageLeft();
        m_recovery->noteRenderer();
        m_watch->check([this, action] { m_page->triggerAction(action); });
        break;
    case QWebEnginePage::DownloadLinkToDisk:
    case QWebEnginePage::DownloadImageToDisk:
    case QWebEnginePage::DownloadMediaToDisk:
        m_downloads->noteMenuDownload(action);
        break;
    case QWebEnginePage::Stop:
        m_recovery->stopped();
        m_dialogs->close();
        m_signIn->close();
        m_watch->check([] {});
        break;
    default:
        break;
    }
}

// The end of a load, told in this order: the renderer that served it, the new window's first
// document, the quiet load of a wake (no one's news), the navigations it ends, and once nothing
// loads, what was waiting for that.
void WebEngineBrowser::onLoadFinished(bool ok)
{
    m_recovery->noteRenderer();
    m_pageView->documentLoaded(m_page->url());
    if (m_sleep->takeLoadFinished())
        return;
    m_navigation->loadFinished(ok, m_recovery->interruption());
    if (m_page->isLoading())
        return;
    m_dialogs->pageStayed();
    m_recovery->loadsEnded();
}

// The user goes on from the program's page in place of the one asked for, as if they had
// typed its address.
void WebEngineBrowser::goOnTo(const QUrl &url)
{
    userLoads([this, url] {
        m_navigation->expect(NavigationRequest{url.toString()});
        m_page->load(url);
    });
}

// Away from the program's page in place of the one asked for: to the page before, or with
// none, to an empty one.
void WebEngineBrowser::turnBack()
{
    if (m_page->action(QWebEnginePage::Back)->isEnabled())
        GoBack();
    else
        userLoads([this] { m_page->load(QUrl(QStringLiteral("about:blank"))); });
}

void WebEngineBrowser::addSiteSwitches(QMenu &menu)
{
    if (m_blocking)
        m_blocking->addToMenu(&menu);
}

void WebEngineBrowser::showPageMenu(const QPoint &pos)
{
    QMenu *menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (const QWebEngineContextMenuRequest *request = m_view->lastContextMenuRequest())
        m_engine.spelling().addToMenu(*menu, *request);
    menu->addSeparator();
    menu->addAction(tr("Find..."), this, &BrowserControl::FindRequested);
    menu->addAction(tr("Downloads"), this, &BrowserControl::DownloadsRequested);
    addSiteSwitches(*menu);
    menu->popup(m_view->mapToGlobal(pos));
}

void WebEngineBrowser::inspect()
{
    m_inspector->show();
}

QString WebEngineBrowser::sourceAddress() const
{
    const QUrl url = m_page->url();
    if (url.isEmpty() || url.scheme() == QStringLiteral("view-source"))
        return url.toString();
    return QStringLiteral("view-source:") + url.toString();
}

WebEngineBrowser::Claim WebEngineBrowser::claimDownload(const QUrl &url)
{
    const Claim claim = m_downloads->claim(url);
    if (claim != Claim::None)
        m_navigation->downloadClaimed(url);
    return claim;
}

void WebEngineBrowser::AskAboutDownloads(const QString &site, const QString &fileName,
                                         std::function<void(bool)> answered)
{
    m_downloads->askAboutDownloads(site, fileName, std::move(answered));
}

void WebEngineBrowser::AskAboutNotifications(const QString &site, std::function<void(bool)> answered)
{
    m_permissions->askAboutNotifications(site, std::move(answered));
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
        m_navigation->expect(NavigationRequest{url.toString()});
        m_page->load(url);
    });
    return true;
}

void WebEngineBrowser::Navigate(const NavigationRequest &request)
{
    if (m_newWindows->adopt(request) || request.URL.trimmed().isEmpty())
        return;
    // A named frame cannot be addressed through the engine: the page loads in the whole view.
    const QUrl url = RequestAddress(request.URL);
    if (!request.PostData.isEmpty() && url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")
        && request.Headers.contains(QStringLiteral("application/x-www-form-urlencoded"))) {
        m_navigation->expect(request);
        PostFromPage(*m_page, url, request.PostData);
        return;
    }
    userLoads([this, request] {
        m_navigation->expect(request);
        m_page->load(HttpRequestOf(request));
    });
}

// The user sends the page elsewhere: it is left (its dialog closes), and if its renderer does
// not answer meanwhile, it is ended and the load is done again.
void WebEngineBrowser::userLoads(const std::function<void()> &load)
{
    m_sleep->userLoads();
    m_dialogs->pageLeft();
    m_signIn->pageLeft();
    m_recovery->noteRenderer();
    load();
    m_pageView->showOnceNavigated();
    m_watch->check(load);
}

// Stop ends every navigation: the engine reports the end of a stopped page load, but not that
// of frames that went on loading after their page.
void WebEngineBrowser::Stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
    if (!m_page->isLoading())
        m_navigation->endAll();
}

// Busy from the start of a load until nothing loads, frames included. A page loading again
// after a discard is not busy: it is where it was.
bool WebEngineBrowser::Busy() const
{
    return !m_sleep->waking() && (m_page->isLoading() || m_navigation->open() > 0);
}

void WebEngineBrowser::setVisible(bool visible)
{
    if (visible)
        m_sleep->wake();
    m_pageView->setVisible(visible);
}

void WebEngineBrowser::FillAccount(const QString &user, const QString &password)
{
    m_passwords->fill(user, password);
}

void WebEngineBrowser::FindText(const QString &text, bool backward)
{
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void WebEngineBrowser::sleep(PageLifecycle state)
{
    if (!m_pageView->isVisible() && state != PageLifecycle::Active && !mustStayAwake())
        m_sleep->sleep(state);
}

bool WebEngineBrowser::mustStayAwake() const
{
    return m_page->recentlyAudible() || m_pageView->dialogOpen() || m_signIn->asking() || m_page->isLoading()
        || m_navigation->open() > 0 || m_navigation->formEdited();
}


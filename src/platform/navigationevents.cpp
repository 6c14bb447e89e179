#include "platform/navigationevents.h"

#include "platform/browserpage.h"
#include "platform/certificateflow.h"
#include "platform/displayaddress.h"
#include "platform/downloadclaims.h"
#include "platform/pagedialog.h"
#include "platform/pagesignin.h"
#include "platform/pagesleep.h"
#include "platform/requestaddress.h"
#include "platform/standinpages.h"
#include "platform/titlerate.h"

#include <QAction>
#include <QJsonObject>

NavigationEvents::NavigationEvents(BrowserPage &page, PageSleep &sleep, DownloadClaims &downloads,
                                   CertificateFlow &certificates, PageSignIn &signIn, QObject *parent)
    : QObject(parent), m_page(page), m_sleep(sleep), m_downloads(downloads), m_certificates(certificates),
      m_signIn(signIn), m_titleRate(new TitleRate(this))
{
    addStandIns(m_certificates);
    m_framesQuiet.setSingleShot(true);
    m_framesQuiet.setInterval(FrameQuietMs);
    connect(&m_framesQuiet, &QTimer::timeout, this, [this] {
        if (!m_page.isLoading())
            endAll();
    });
    connect(&m_page, &BrowserPage::navigationRequest, this, &NavigationEvents::onNavigationRequest);
    connect(&m_page, &BrowserPage::pageReport, this, &NavigationEvents::onPageReport);
    connect(&m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (!m_sleep.quiet())
            emit ProgressChange(progress, ProgressMax);
    });
    connect(&m_page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        if (!m_sleep.quiet())
            m_titleRate->offer(title);
    });
    connect(m_titleRate, &TitleRate::passed, this, [this](const QString &title) {
        if (!m_sleep.quiet())
            emit TitleChange(title);
    });
    // The status bar shows the address of the link under the pointer, and nothing once it leaves.
    connect(&m_page, &QWebEnginePage::linkHovered, this, [this](const QString &url) {
        // The engine tells of leaving a link also where no link was, after a PDF document has
        // loaded among others: that would wipe out "Done".
        if (!m_sleep.quiet() && (!url.isEmpty() || std::exchange(m_overLink, false)))
            emit StatusTextChange(DisplayAddress(QUrl(url)));
        m_overLink = !url.isEmpty();
    });
    connect(m_page.action(QWebEnginePage::Back), &QAction::changed, this,
            [this] { updateCommandState(BrowserControl::CommandBack, QWebEnginePage::Back, m_backEnabled); });
    connect(m_page.action(QWebEnginePage::Forward), &QAction::changed, this,
            [this] { updateCommandState(BrowserControl::CommandForward, QWebEnginePage::Forward, m_forwardEnabled); });
}

// BeforeNavigate: every request the engine asks to let through, in the main frame or in a child
// frame. A reload repeats the page in place, and a redirect goes on with the navigation it
// belongs to: neither starts a navigation of the history. The engine reveals no flags or
// headers of its own: they are those the program asked for, or the content type of a form's
// captured body. A navigation the user started shows its address at once; any other shows it
// only when its page arrives.
void NavigationEvents::onNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    // An address the user typed, or a link or a form they have just clicked in the page; a
    // frame's navigation never is theirs.
    const bool theirs = isMainFrame
        && (type == QWebEnginePage::NavigationTypeTyped
            || ((type == QWebEnginePage::NavigationTypeLinkClicked || type == QWebEnginePage::NavigationTypeFormSubmitted)
                && m_downloads.takeUserActivation()));
    m_downloads.noteAskedFor(url, theirs);
    if (isMainFrame)
        m_certificates.noteMainTarget(url);
    if (type == QWebEnginePage::NavigationTypeReload || type == QWebEnginePage::NavigationTypeRedirect
        || m_sleep.waking())
        return;
    m_sleep.navigationStarted();
    std::optional<QUrl> standsFor;
    for (StandInPages *pages : m_standIns) {
        standsFor = isMainFrame ? pages->addressShownAt(url) : std::nullopt;
        if (!standsFor)
            continue;
        if (pages->takePageArriving())
            return;
        break;
    }

    NavigationRequest request;
    bool byUser = false;
    if (isMainFrame) {
        m_signIn.pageLeft();
        // A title the page left gets to its bulb no more.
        m_titleRate->drop();
        if (m_requested && SameAddress(RequestAddress(m_requested->URL), url)) {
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
        && SameAddress(m_submittedForm->action, url)) {
        request.PostData = m_submittedForm->body;
        request.Headers = QStringLiteral("Content-Type: %1\r\n").arg(m_submittedForm->contentType);
    }
    request.URL = DisplayAddress(standsFor.value_or(url));
    m_submittedForm.reset();

    if (isMainFrame)
        emit StatusTextChange(tr("Opening page %1...").arg(request.URL));
    ++m_openNavigations;
    emit BeforeNavigate(request);
    if (byUser)
        emit AddressChange(request.URL, true);
    watchFrames();
}

// Reports of the page-reporter script: a new document in the main frame, a child frame that
// has loaded (FrameNavigateComplete and its navigation's end), or a form being submitted with
// this body.
void NavigationEvents::onPageReport(const QJsonObject &report)
{
    const QString kind = report.value(QStringLiteral("kind")).toString();
    if (kind == QStringLiteral("document")) {
        m_formEdited = false;
        emit documentChanged();
    } else if (kind == QStringLiteral("formEdited")) {
        m_formEdited = true;
    } else if (kind == QStringLiteral("frameLoaded")) {
        if (m_sleep.waking())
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

// The engine's address is that of the page on screen: it changes when a page arrives or moves
// within itself, never for a navigation that is only under way.
void NavigationEvents::pageArrived(const QUrl &url)
{
    m_historyRequested = false;
    if (!m_sleep.quiet())
        emit AddressChange(DisplayAddress(url), false);
}

void NavigationEvents::pageStayed()
{
    m_requested.reset();
    m_historyRequested = false;
    emit AddressChange(DisplayAddress(m_page.url()), false);
}

void NavigationEvents::downloadClaimed(const QUrl &url)
{
    if (m_frameNavigations.removeOne(url)) {
        if (!m_page.isLoading()) {
            endNavigations(1);
            watchFrames();
        }
    } else {
        // The engine hands the download over only after it has ended its navigation: the page
        // may be on its way somewhere else by then.
        emit NavigationDownloaded(DisplayAddress(url));
    }
}

// NavigateComplete with the page that was reached, and its title, then the end of every
// navigation still open (the page's frames have all loaded by now). A load that was stopped
// completes nothing; one that failed on its own shows the engine's error page, which the user may
// want to reload. Once nothing loads, the address box shows the page on screen again, whatever
// was under way.
void NavigationEvents::loadFinished(bool ok, RendererRecovery::Interruption interruption)
{
    using Interruption = RendererRecovery::Interruption;
    if (ok)
        emit PageLoaded(m_page.url().toString());
    if (ok || interruption == Interruption::None) {
        emit NavigateComplete(DisplayAddress(m_page.url()));
        // The engine tells a title only when it changes: a page visited again would otherwise
        // leave the bulb of its visit without one.
        m_titleRate->pass(m_page.title());
    }
    if (ok) {
        emit StatusTextChange(tr("Done"));
        emit loaded();
    } else if (interruption == Interruption::None) {
        emit StatusTextChange(tr("Could not open the page"));
        emit PageFailed(DisplayAddress(m_page.url()));
    } else if (interruption == Interruption::Stopped) {
        emit StatusTextChange(tr("Stopped"));
    }
    // A load that was replaced by a newer one ends only itself.
    endNavigations(m_page.isLoading() ? 1 : m_openNavigations);
    if (m_page.isLoading())
        return;
    m_requested.reset();
    emit AddressChange(DisplayAddress(m_page.url()), false);
}

void NavigationEvents::endAll()
{
    endNavigations(m_openNavigations);
}

void NavigationEvents::updateCommands()
{
    updateCommandState(BrowserControl::CommandBack, QWebEnginePage::Back, m_backEnabled);
    updateCommandState(BrowserControl::CommandForward, QWebEnginePage::Forward, m_forwardEnabled);
}

// ProgressChange -1: once for every navigation that was reported as started.
void NavigationEvents::endNavigations(int count)
{
    count = qMin(count, m_openNavigations);
    for (int i = 0; i < count; ++i) {
        --m_openNavigations;
        emit ProgressChange(BrowserControl::ProgressFinished, ProgressMax);
    }
    if (m_openNavigations == 0) {
        m_frameNavigations.clear();
        m_framesQuiet.stop();
    }
}

// Frames that start after their page has loaded: some never tell that they are done.
void NavigationEvents::watchFrames()
{
    if (!m_page.isLoading() && m_openNavigations > 0)
        m_framesQuiet.start();
}

// CommandStateChange: whenever going back or forward becomes possible or impossible.
void NavigationEvents::updateCommandState(int command, QWebEnginePage::WebAction action, bool &shown)
{
    if (m_sleep.quiet())
        return;
    const bool enabled = m_page.action(action)->isEnabled();
    if (enabled == shown)
        return;
    shown = enabled;
    emit CommandStateChange(command, enabled);
}

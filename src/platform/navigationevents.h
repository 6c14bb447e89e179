#pragma once

#include "platform/browsercontrol.h"
#include "platform/rendererrecovery.h"
#include "platform/submittedform.h"

#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <optional>

class BrowserPage;
class CertificateFlow;
class DownloadClaims;
class PageSignIn;
class PageSleep;
class QJsonObject;
class StandInPages;
class TitleRate;

// The engine's navigation signals told as the navigations of BrowserControl: each navigation
// reported as started is reported as ended once, frames included, whether its page arrived, it
// was stopped, replaced, turned into a download, or its renderer went.
class NavigationEvents : public QObject
{
    Q_OBJECT
public:
    // A frame's name is not revealed by the engine; frame navigations carry this instead.
    static inline const QString FrameStandIn = QStringLiteral("_frame");
    static constexpr int ProgressMax = 100;
    // The engine does not tell when a frame's navigation ends without a document (a 204
    // answer, a frame removed meanwhile): one that shows no sign of life for this long after
    // the page has loaded counts as ended.
    static constexpr int FrameQuietMs = 3000;

    NavigationEvents(BrowserPage &page, PageSleep &sleep, DownloadClaims &downloads, CertificateFlow &certificates,
                     PageSignIn &signIn, QObject *parent);

    // Pages of the program's that take the place of others, beside the certificate pages.
    void addStandIns(StandInPages &pages) { m_standIns.append(&pages); }
    // The program asked for request: the navigation it starts is reported with it, as the user's.
    void expect(const NavigationRequest &request) { m_requested = request; }
    // The user asked to go back or forward: the history navigation that follows is theirs.
    void expectHistory() { m_historyRequested = true; }
    // Navigations reported as started and not yet reported as ended.
    int open() const { return m_openNavigations; }
    // Text typed into the page and not sent.
    bool formEdited() const { return m_formEdited; }
    // The engine's address changed to that of the page now on screen.
    void pageArrived(const QUrl &url);
    // The page's dialog asked whether to leave, and the user stayed.
    void pageStayed();
    // A download of url ended the navigation that asked for it, of a frame or the page itself.
    void downloadClaimed(const QUrl &url);
    void loadFinished(bool ok, RendererRecovery::Interruption interruption);
    // Stop, or a renderer gone: every navigation ends.
    void endAll();
    // What the page can go back or forward to may have changed without the engine telling.
    void updateCommands();

signals:
    void BeforeNavigate(const NavigationRequest &request);
    void AddressChange(const QString &url, bool startedByUser);
    void NavigateComplete(const QString &url);
    void PageLoaded(const QString &url);
    // The page at this address could not be had: the engine shows its error page instead.
    void PageFailed(const QString &url);
    void ProgressChange(int progress, int progressMax);
    void CommandStateChange(int command, bool enable);
    void TitleChange(const QString &text);
    void StatusTextChange(const QString &text);
    void NavigationDownloaded(const QString &url);
    // A new document replaced the page's main frame.
    void documentChanged();
    // The page arrived whole.
    void loaded();

private:
    void onNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void onPageReport(const QJsonObject &report);
    void endNavigations(int count);
    void watchFrames();
    void updateCommandState(int command, QWebEnginePage::WebAction action, bool &shown);

    BrowserPage &m_page;
    PageSleep &m_sleep;
    DownloadClaims &m_downloads;
    CertificateFlow &m_certificates;
    QList<StandInPages *> m_standIns;
    PageSignIn &m_signIn;
    TitleRate *m_titleRate;
    QTimer m_framesQuiet;
    int m_openNavigations = 0;
    // The addresses of frame navigations under way, so that a frame's download ends its own.
    QList<QUrl> m_frameNavigations;
    // The request the program last asked for, to be reported with the navigation it starts.
    std::optional<NavigationRequest> m_requested;
    bool m_historyRequested = false;
    std::optional<SubmittedForm> m_submittedForm;
    bool m_formEdited = false;
    // The pointer is over a link whose address the status bar shows.
    bool m_overLink = false;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
};

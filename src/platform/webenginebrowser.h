#pragma once

#include "platform/browsercontrol.h"
#include "platform/certificatepages.h"
#include "platform/submittedform.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <optional>

class BrowserPage;
class FullScreenView;
class PageDialog;
class PageDialogs;
class PermissionPrompts;
class PageSignIn;
class QJsonObject;
class QWebEngineCertificateError;
class QWebEngineDownloadRequest;
class QWebEngineFullScreenRequest;
class QWebEngineNewWindowRequest;
class QWebEngineView;
class RendererWatch;
class TitleRate;
class WebEngine;

// One browser instance on a QWebEngineView. The engine's signals become the events of
// BrowserControl; how each maps is told where it is raised.
class WebEngineBrowser : public BrowserControl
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
    // How many of the addresses a page asked for are kept to know its downloads by.
    static constexpr int AskedForKept = 64;
    // How long after a click or a key in the page a download counts as the user's: as long as
    // the engine lets such a gesture open a window.
    static constexpr int UserActivationMs = 5000;

    enum class Claim { None, ByPage, ByUser };

    // Takes over the view, which it belongs to.
    WebEngineBrowser(WebEngine &engine, QWebEngineView *view);
    ~WebEngineBrowser() override;

    bool Navigate(const QString &url) override;
    void Navigate(const NavigationRequest &request) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    void RefreshBypassingCache() override;
    bool Busy() const override;
    // Whether this page asked for the address lately, in its main frame or any frame, even one
    // that has gone since: the download of that address is then this instance's, and the
    // navigation it ended is over.
    Claim claimDownload(const QUrl &url);
    // A download no page claimed is the user's when they have just clicked or typed in this page.
    bool takeUserActivation();
    // Hands the download to the program as this page's.
    void offerDownload(Download *download, bool byUser);
    // Takes the engine's save of this page that saveAs started, and reports it by SaveFinished;
    // false when the save is not one of this instance's.
    bool takePageSave(QWebEngineDownloadRequest *request);
    void AskAboutDownloads(const QString &site, const QString &fileName,
                           std::function<void(bool)> answered) override;
    void AskAboutNotifications(const QString &site, std::function<void(bool)> answered) override;

    void setVisible(bool visible) override;
    bool isVisible() const override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void raise() override;
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override;
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;
    void focusPage() override;
    void placeInTabOrderBefore(QWidget *next) override;
    void FindText(const QString &text, bool backward) override;
    QString title() const override;
    void print(QPrinter *printer) override;
    void saveAs(const QString &filePath, SaveFormat format) override;
    PageLifecycle lifecycle() const override;
    void sleep(PageLifecycle state) override;
    bool mustStayAwake() const override;
    bool mayDiscard() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void onActionTriggered(QWebEnginePage::WebAction action);
    void onPageReport(const QJsonObject &report);
    void onLoadFinished(bool ok);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    void onCertificateError(const QWebEngineCertificateError &error);
    void onProgramLink(const QUrl &link);
    void showPageMenu(const QPoint &pos);
    void onPermissionRequested(const QUrl &origin, QWebEnginePage::Feature feature);
    void onPermissionAnswered(const QUrl &origin, QWebEnginePage::Feature feature, PageFeatures features,
                              bool allowed, bool chosen);
    void printToPdf(const QString &filePath, const QPageLayout &layout, const QPageRanges &ranges,
                    std::function<void(bool)> done);
    void onRenderProcessTerminated();
    void userLoads(const std::function<void()> &load);
    void noteRenderer();
    void orderTabs();
    void endNavigations(int count);
    void watchFrames();
    void showViewOnceNavigated();
    void postFromPage(const QUrl &url, const QByteArray &body);
    void updateCommandState(int command, QWebEnginePage::WebAction action, bool &shown);
    void wakeQuietly();
    void endQuietWake();
    // Asleep, or loading again after a discard: what the engine reports then is no news.
    bool quiet() const;
    bool dialogOpen() const;
    void askOverPage(PageDialog *question, std::function<void(bool)> answered);

    WebEngine &m_engine;
    QWebEngineView *m_view;
    PageDialogs *m_dialogs;
    PermissionPrompts *m_prompts;
    PageSignIn *m_signIn;
    BrowserPage *m_page;
    RendererWatch *m_watch;
    TitleRate *m_titleRate;
    QPointer<FullScreenView> m_fullScreen;
    // What Tab moves to from the page.
    QPointer<QWidget> m_tabNext;
    QTimer m_framesQuiet;
    // Navigations reported as started and not yet reported as ended.
    int m_openNavigations = 0;
    // The addresses of frame navigations under way, so that a frame's download ends its own.
    QList<QUrl> m_frameNavigations;
    QStringList m_pageSaves;
    // The addresses the page asked for lately, newest last, to know its downloads by, and
    // whether the user asked for each.
    QList<std::pair<QUrl, bool>> m_askedFor;
    // Since the user's last click or key in the page, while it has not been used for a download.
    QElapsedTimer m_userActivation;
    bool m_navigated = false;
    // A new window's first document, which its opener can write into, is not drawn.
    bool m_firstDocumentHeld = false;
    bool m_visible = false;
    // Why the current load ended before its page arrived, if it did.
    enum class Interruption { None, Stopped, Crashed } m_interruption = Interruption::None;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    // The request the program last asked for, to be reported with the navigation it starts.
    std::optional<NavigationRequest> m_requested;
    // The user asked to go back or forward: the history navigation that follows is theirs.
    bool m_historyRequested = false;
    std::optional<SubmittedForm> m_submittedForm;
    qint64 m_rendererPid = 0;
    // Where the main frame is headed, redirects included.
    QUrl m_mainTarget;
    CertificatePages m_certificates;
    // A certificate page is on its way in place of the navigation it tells about.
    bool m_certificatePageComing = false;
    // To be done once the load that an ended renderer left behind has ended.
    std::function<void()> m_afterLoad;
    // Told when the PDF being written is done.
    std::function<void(bool)> m_pdfDone;
    // Text typed into the page and not sent.
    bool m_formEdited = false;
    // A discarded page loads again on waking; until it has, nothing of that load is reported.
    bool m_quietWake = false;
    // The renderer it woke into ended: the quiet load is done once more.
    bool m_wakeAgain = false;
    // Discarded, the page's renderer ends, and may tell so only once the page has woken.
    bool m_formerRendererEnding = false;
    // What the page showed when it was discarded.
    QString m_sleptTitle;
    QUrl m_sleptUrl;
};

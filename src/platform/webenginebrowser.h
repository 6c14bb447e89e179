#pragma once

#include "platform/browsercontrol.h"
#include "platform/browserpage.h"
#include "platform/downloadclaims.h"
#include "platform/pageprinting.h"
#include "platform/pagesleep.h"
#include "platform/pageview.h"

#include <QWebEngineView>

#include <functional>

class CertificateFlow;
class NavigationEvents;
class NewWindows;
class PageBlocking;
class PageDialogs;
class PageFocus;
class DevToolsWindow;
class PagePasswords;
class PagePermissions;
class PageSignIn;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class RendererRecovery;
class RendererWatch;
class WebEngine;

// One browser instance on a QWebEngineView, composed of one part for each of the engine's
// concerns; each part raises the events of BrowserControl it is the source of, and how the
// engine's signals map is told there. What crosses the parts (the user's commands, the end of a
// load) is sequenced here.
class WebEngineBrowser : public BrowserControl
{
    Q_OBJECT
public:
    using Claim = DownloadClaims::Claim;

    // Takes over the view, which it belongs to; its pages are of profile.
    WebEngineBrowser(WebEngine &engine, QWebEngineProfile &profile, QWebEngineView *view);

    bool Navigate(const QString &url) override;
    void Navigate(const NavigationRequest &request) override;
    void GoBack() override { m_page->triggerAction(QWebEnginePage::Back); }
    void GoForward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    void Stop() override;
    void Refresh() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void RefreshBypassingCache() override { m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache); }
    bool Busy() const override;
    // Whether this page asked for the address lately, in its main frame or any frame, even one
    // that has gone since: the download of that address is then this instance's, and the
    // navigation it ended is over.
    Claim claimDownload(const QUrl &url);
    bool takeUserActivation() override { return m_downloads->takeUserActivation(); }
    void offerDownload(Download *download, bool byUser) { m_downloads->offer(download, byUser); }
    bool takePageSave(QWebEngineDownloadRequest *request) { return m_printing->takePageSave(request); }
    void AskAboutNotifications(const QString &site, std::function<void(bool)> answered) override;
    void AskAboutDownloads(const QString &site, const QString &fileName,
                           std::function<void(bool)> answered) override;

    void setVisible(bool visible) override;
    bool isVisible() const override { return m_pageView->isVisible(); }
    void setEnabled(bool enabled) override { m_view->setEnabled(enabled); }
    bool isEnabled() const override { return m_view->isEnabled(); }
    void raise() override { m_view->raise(); }
    void setGeometry(const QRect &rect) override { m_view->setGeometry(rect); }
    QRect geometry() const override { return m_view->geometry(); }
    double zoomFactor() const override { return m_page->zoomFactor(); }
    void setZoomFactor(double factor) override { m_page->setZoomFactor(factor); }
    void focusPage() override { m_view->setFocus(Qt::OtherFocusReason); }
    void placeInTabOrderBefore(QWidget *next) override { m_pageView->placeInTabOrderBefore(next); }
    void FindText(const QString &text, bool backward) override;
    QString title() const override { return m_page->title(); }
    void print(QPrinter *printer) override { m_printing->print(printer); }
    void saveAs(const QString &filePath, SaveFormat format) override { m_printing->saveAs(filePath, format); }
    bool showsPdf() const override { return m_printing->showsPdf(); }
    void inspect() override;
    QString sourceAddress() const override;
    PageLifecycle lifecycle() const override { return m_sleep->lifecycle(); }
    void sleep(PageLifecycle state) override;
    bool mustStayAwake() const override;
    bool mayDiscard() const override { return m_sleep->mayDiscard(); }
    void FillAccount(const QString &user, const QString &password) override;
    void addSiteSwitches(QMenu &menu) override;

private:
    void onActionTriggered(QWebEnginePage::WebAction action);
    void onLoadFinished(bool ok);
    void goOnTo(const QUrl &url);
    void turnBack();
    void showPageMenu(const QPoint &pos);
    void userLoads(const std::function<void()> &load);
    void wire();

    WebEngine &m_engine;
    QWebEngineView *m_view;
    PageDialogs *m_dialogs;
    PageSignIn *m_signIn;
    BrowserPage *m_page;
    RendererWatch *m_watch;
    PageView *m_pageView;
    PageFocus *m_focus;
    PageSleep *m_sleep;
    DownloadClaims *m_downloads;
    CertificateFlow *m_certificates;
    NavigationEvents *m_navigation;
    RendererRecovery *m_recovery;
    NewWindows *m_newWindows;
    PagePermissions *m_permissions;
    PagePrinting *m_printing;
    PagePasswords *m_passwords;
    PageBlocking *m_blocking = nullptr;
    DevToolsWindow *m_inspector;
};

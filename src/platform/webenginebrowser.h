#pragma once

#include "platform/browsercontrol.h"

#include <QWebEnginePage>

#include <optional>

class BrowserPage;
class QJsonObject;
class QWebEngineNewWindowRequest;
class QWebEngineView;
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

    // Takes over the view, which it belongs to.
    WebEngineBrowser(WebEngine &engine, QWebEngineView *view);

    void Navigate(const QString &url) override;
    void Navigate(const NavigationRequest &request) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    bool Busy() const override;

    void setVisible(bool visible) override;
    bool isVisible() const override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void raise() override;
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override;

private:
    struct SubmittedForm
    {
        QUrl action;
        QByteArray body;
        QString contentType;
    };

    void onNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void onPageReport(const QJsonObject &report);
    void onLoadFinished(bool ok);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onRenderProcessTerminated();
    void endNavigations(int count);
    void showViewOnceNavigated();
    void postFromPage(const QUrl &url, const QByteArray &body);
    void updateCommandState(int command, QWebEnginePage::WebAction action, bool &shown);

    WebEngine &m_engine;
    QWebEngineView *m_view;
    BrowserPage *m_page;
    // Navigations reported as started and not yet reported as ended.
    int m_openNavigations = 0;
    bool m_navigated = false;
    bool m_visible = false;
    // Why the current load ended before its page arrived, if it did.
    enum class Interruption { None, Stopped, Crashed } m_interruption = Interruption::None;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    // The request the program last asked for, to be reported with the navigation it starts.
    std::optional<NavigationRequest> m_requested;
    std::optional<SubmittedForm> m_submittedForm;
};

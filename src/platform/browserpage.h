#pragma once

#include <QJsonObject>
#include <QWebEnginePage>

class PageDialogs;

// A page that reports every navigation request, which it always lets through, the
// authenticated reports of the page-reporter script, and every action triggered on it. Its
// script dialogs are shown by its PageDialogs, without the engine waiting for them. The reports
// and the dialogs' announcements each carry a token of their own.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile *profile, const QString &reportToken, const QString &dialogToken,
                PageDialogs &dialogs, QObject *parent);

    void triggerAction(WebAction action, bool checked = false) override;
    // True while a link is being opened from the page's menu: a window it asks for is the user's.
    bool openingFromMenu() const { return m_openingFromMenu; }

signals:
    void navigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void pageReport(const QJsonObject &report);
    // An action is about to run, whether the program or the page's menu triggered it.
    void actionTriggered(QWebEnginePage::WebAction action);
    // The page's main frame was sent to an address of the dialog scheme, which never loads as a
    // page: the link of one of the program's own pages, or a page's forgery of one.
    void programLinkFollowed(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;

private:
    bool announceDialog(const QUrl &securityOrigin, const QString &announcement);

    QString m_reportToken;
    QString m_dialogToken;
    PageDialogs &m_dialogs;
    bool m_openingFromMenu = false;
};

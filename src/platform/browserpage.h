#pragma once

#include <QJsonObject>
#include <QWebEnginePage>

// A page that reports every navigation request, which it always lets through, and the
// authenticated reports of the page-reporter script.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile *profile, const QString &reportToken, QObject *parent);

signals:
    void navigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void pageReport(const QJsonObject &report);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override;

private:
    QString m_reportToken;
};

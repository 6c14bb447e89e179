#include "platform/browserpage.h"

#include <QJsonDocument>

BrowserPage::BrowserPage(QWebEngineProfile *profile, const QString &reportToken, QObject *parent)
    : QWebEnginePage(profile, parent), m_reportToken(reportToken)
{
}

bool BrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    emit navigationRequest(url, type, isMainFrame);
    return true;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                           int lineNumber, const QString &sourceId)
{
    if (!message.startsWith(m_reportToken)) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
        return;
    }
    const QJsonDocument report = QJsonDocument::fromJson(message.mid(m_reportToken.size()).toUtf8());
    if (report.isObject())
        emit pageReport(report.object());
}

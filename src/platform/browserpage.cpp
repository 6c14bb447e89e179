#include "platform/browserpage.h"

#include "platform/dialogscheme.h"
#include "platform/pagedialogs.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>

namespace {

// The engine asks before a page is left through a confirm with this text of its own.
QString leavePromptText()
{
    return QCoreApplication::translate("QWebEnginePage", "Are you sure you want to leave this page? Changes that you "
                                                         "made may not be saved.");
}

} // namespace

BrowserPage::BrowserPage(QWebEngineProfile *profile, const QString &reportToken, const QString &dialogToken,
                         PageDialogs &dialogs, QObject *parent)
    : QWebEnginePage(profile, parent), m_reportToken(reportToken), m_dialogToken(dialogToken), m_dialogs(dialogs)
{
}

void BrowserPage::triggerAction(WebAction action, bool checked)
{
    emit actionTriggered(action);
    // A new window is asked for while the action runs.
    m_openingFromMenu = action == OpenLinkInNewWindow || action == OpenLinkInNewTab
        || action == OpenLinkInNewBackgroundTab;
    QWebEnginePage::triggerAction(action, checked);
    m_openingFromMenu = false;
}

bool BrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && url.scheme() == DialogScheme) {
        emit programLinkFollowed(url);
        return false;
    }
    // A local page may read no other file, and the engine then lets it open none either, not
    // even by a link the user clicks: the page opens it as an address the user typed.
    if (isMainFrame && url.isLocalFile() && this->url().isLocalFile() && type != NavigationTypeTyped
        && type != NavigationTypeBackForward && type != NavigationTypeReload
        && url.adjusted(QUrl::RemoveFragment) != this->url().adjusted(QUrl::RemoveFragment)) {
        QMetaObject::invokeMethod(this, [this, url] { load(url); }, Qt::QueuedConnection);
        return false;
    }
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

// The page's own alert, confirm and prompt announce their dialogs through a confirm of the
// engine's that carries the dialog token, which tells too whether the engine lets the page
// show dialogs at all. Calls that reach the engine otherwise (an empty frame's window has the
// engine's own) wait for nothing: an alert shows without holding the page, confirm() answers
// false and prompt() null.
void BrowserPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    m_dialogs.showAlert(securityOrigin, message);
}

bool BrowserPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    if (message.startsWith(m_dialogToken))
        return announceDialog(securityOrigin, message.mid(m_dialogToken.size()));
    if (message == leavePromptText())
        return m_dialogs.leave(securityOrigin);
    return false;
}

bool BrowserPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

bool BrowserPage::announceDialog(const QUrl &securityOrigin, const QString &announcement)
{
    static const QHash<QString, PageDialog::Kind> kinds{{QStringLiteral("alert"), PageDialog::Kind::Alert},
                                                        {QStringLiteral("confirm"), PageDialog::Kind::Confirm},
                                                        {QStringLiteral("prompt"), PageDialog::Kind::Prompt}};
    const QJsonObject dialog = QJsonDocument::fromJson(announcement.toUtf8()).object();
    const auto kind = kinds.constFind(dialog.value(QStringLiteral("kind")).toString());
    const QString id = dialog.value(QStringLiteral("id")).toString();
    if (kind == kinds.cend() || id.isEmpty())
        return false;
    return m_dialogs.announce(id, *kind, securityOrigin, dialog.value(QStringLiteral("message")).toString(),
                              dialog.value(QStringLiteral("text")).toString());
}

#pragma once

#include <QHash>
#include <QPointer>
#include <QWebEngineUrlSchemeHandler>

class PageDialogs;

// A page's script dialog waits for its answer on a request of this scheme, which the page makes
// from its own thread: the page waits, the engine and the rest of the program do not.
inline const QString DialogScheme = QStringLiteral("evergleam-dialog");

// Hands each dialog request to the page that announced it. A request nobody announced fails.
class DialogSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The request for dialog id, when it comes, goes to dialogs.
    void expect(const QString &id, PageDialogs *dialogs);
    void forget(const QString &id);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QHash<QString, QPointer<PageDialogs>> m_expected;
};

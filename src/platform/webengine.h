#pragma once

#include "platform/browserengine.h"

#include <QObject>
#include <QString>

class QWebEngineNewWindowRequest;
class QWebEngineProfile;

// Browser instances on Qt WebEngine, all sharing one profile whose cookies, cache and local
// storage are kept in a folder of the user's data.
class WebEngine : public QObject, public BrowserEngine
{
    Q_OBJECT
public:
    explicit WebEngine(const QString &storagePath, QObject *parent = nullptr);
    ~WebEngine() override;

    BrowserControl *createBrowser(QWidget *parent) override;

    QWebEngineProfile *profile() const { return m_profile; }
    const QString &reportToken() const { return m_reportToken; }

    // A page's request for a new window, while the program decides where it opens. The page
    // that opens it must be the one that adopts it, so that the opener stays linked.
    QWebEngineNewWindowRequest *pendingNewWindow() const { return m_pendingNewWindow; }
    void setPendingNewWindow(QWebEngineNewWindowRequest *request) { m_pendingNewWindow = request; }

private:
    QWebEngineProfile *m_profile;
    QString m_reportToken;
    QWebEngineNewWindowRequest *m_pendingNewWindow = nullptr;
};

#pragma once

#include "platform/browserengine.h"
#include "platform/certificateexceptions.h"
#include "platform/enginedata.h"
#include "platform/spellchecking.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class DialogSchemeHandler;
class QWebEngineNewWindowRequest;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class WebEngineBrowser;

// Browser instances on Qt WebEngine. Normal ones share one profile whose cookies, cache and
// local storage are kept in a folder of the user's data; private ones share an off-the-record
// profile, made with the first of them, that keeps nothing on the disk. Nothing of the engine starts before the
// first instance is asked for, and none is made when the engine's helper program is missing
// or broken: the engine would end the program at its first page.
class WebEngine : public QObject, public BrowserEngine
{
    Q_OBJECT
public:
    explicit WebEngine(const QString &storagePath, QObject *parent = nullptr);
    ~WebEngine() override;

    BrowserControl *createBrowser(QWidget *parent, Profile profile) override;
    EngineData &storedData() override { return m_data; }
    void setNotificationPresenter(std::function<void(const PageNotification &)> presenter) override;
    void setContentBlocker(ContentBlocker &blocker) override { m_blocker = &blocker; }
    ContentBlocker *contentBlocker() const { return m_blocker; }
    void setSpellCheck(const SpellCheck &spelling, std::function<void(const QString &)> problem) override
    {
        m_spelling.configure(spelling, std::move(problem));
    }
    SpellChecking &spelling() { return m_spelling; }

    // Null until the first instance has been made; the private one until the first private
    // instance has.
    QWebEngineProfile *profile() const { return m_profile; }
    QWebEngineProfile *privateProfile() const { return m_privateProfile; }
    // What the program's own scripts put before their reports and their dialogs' announcements.
    const QString &reportToken() const { return m_reportToken; }
    const QString &dialogToken() const { return m_dialogToken; }
    DialogSchemeHandler &dialogScheme() const { return *m_dialogScheme; }

    // A page's request for a new window, while the program decides where it opens. The page
    // that opens it must be the one that adopts it, so that the opener stays linked. fromUser
    // tells that the user opened a link from the page's menu.
    QWebEngineNewWindowRequest *pendingNewWindow() const { return m_pendingNewWindow; }
    bool pendingNewWindowFromUser() const { return m_pendingFromUser; }
    void setPendingNewWindow(QWebEngineNewWindowRequest *request, bool fromUser)
    {
        m_pendingNewWindow = request;
        m_pendingFromUser = fromUser;
    }

    // Ends a renderer that does not answer; the pages in it report it as terminated.
    void endRenderer(qint64 pid);
    // Whether the program ended this renderer, rather than it crashing on its own.
    bool endedRenderer(qint64 pid) const { return m_endedRenderers.contains(pid); }

    // The faulty certificates the user chose to accept, in any window, until the program ends.
    CertificateExceptions &certificateExceptions() { return m_certificateExceptions; }

private:
    bool start();
    // What every profile of the program's pages shares: their settings, the program's schemes
    // and scripts, the downloads, notifications and blocking filters.
    void setUpProfile(QWebEngineProfile &profile);
    QWebEngineProfile &privateProfileMade();
    void onDownloadRequested(QWebEngineDownloadRequest *request);

    QString m_storagePath;
    QWebEngineProfile *m_profile = nullptr;
    QWebEngineProfile *m_privateProfile = nullptr;
    DialogSchemeHandler *m_dialogScheme = nullptr;
    QString m_reportToken;
    QString m_dialogToken;
    QWebEngineNewWindowRequest *m_pendingNewWindow = nullptr;
    bool m_pendingFromUser = false;
    QSet<qint64> m_endedRenderers;
    QList<QPointer<WebEngineBrowser>> m_browsers;
    CertificateExceptions m_certificateExceptions;
    EngineData m_data;
    std::function<void(const PageNotification &)> m_presenter;
    ContentBlocker *m_blocker = nullptr;
    SpellChecking m_spelling;
};

/*
 * Test doubles for the browser seam: FakeBrowser logs each call made on it as a text line in calls
 * and returns whatever the test put in its public fields, while FakeBrowserEngine makes such
 * browsers on demand and keeps them alongside the profile each was made for. Download and
 * notification questions are not answered here but queued as callbacks that the test calls later,
 * oldest first. RecordingData stands in for the engine's stored browsing data and logs every clear
 * request.
 */
#pragma once

#include "platform/browsercontrol.h"
#include "platform/browserengine.h"
#include "platform/clearabledata.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

// A browser instance that records the calls made on it; tests raise its events by hand.
class FakeBrowser : public BrowserControl
{
    Q_OBJECT
public:
    using BrowserControl::BrowserControl;

    // The call is logged before the hook runs, so a hook that reads calls already sees it; a blank
    // address such as "  " trims to empty and returns false.
    bool Navigate(const QString &url) override
    {
        calls << QStringLiteral("Navigate ") + url;
        if (onNavigate)
            onNavigate(url);
        return !url.trimmed().isEmpty();
    }
    // Unlike the string overload, this keeps the whole request in requests and reports no success
    // or failure.
    void Navigate(const NavigationRequest &request) override
    {
        calls << QStringLiteral("Navigate ") + request.URL;
        requests << request;
        if (onNavigate)
            onNavigate(request.URL);
    }
    void GoBack() override { calls << QStringLiteral("GoBack"); }
    void GoForward() override { calls << QStringLiteral("GoForward"); }
    void Stop() override { calls << QStringLiteral("Stop"); }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void RefreshBypassingCache() override { calls << QStringLiteral("RefreshBypassingCache"); }
    bool Busy() const override { return busy; }

    void setVisible(bool visible) override { m_visible = visible; }
    bool isVisible() const override { return m_visible; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }
    void raise() override { calls << QStringLiteral("raise"); }
    void setGeometry(const QRect &rect) override { m_geometry = rect; }
    QRect geometry() const override { return m_geometry; }
    double zoomFactor() const override { return zoom; }
    void setZoomFactor(double factor) override { zoom = factor; }
    void focusPage() override { calls << QStringLiteral("focusPage"); }
    void placeInTabOrderBefore(QWidget *) override {}
    // Nothing is answered here: the callback waits in questions until the test calls it, so the
    // code under test sees a question still pending.
    void AskAboutDownloads(const QString &site, const QString &, std::function<void(bool)> answered) override
    {
        calls << QStringLiteral("AskAboutDownloads ") + site;
        questions.append(std::move(answered));
    }
    // Each call counts in activationsAsked and uses the activation up: after the test sets
    // userActivation, the first call returns true and any later one false until it is set again.
    bool takeUserActivation() override
    {
        ++activationsAsked;
        return std::exchange(userActivation, false);
    }
    // Shares one queue with download questions, so questions[0] is whichever of the two kinds was
    // asked first.
    void AskAboutNotifications(const QString &site, std::function<void(bool)> answered) override
    {
        calls << QStringLiteral("AskAboutNotifications ") + site;
        questions.append(std::move(answered));
    }
    // E.g. FindText("cat", true) logs "FindText cat backward", while a forward search logs
    // "FindText cat".
    void FindText(const QString &text, bool backward) override
    {
        calls << QStringLiteral("FindText %1%2").arg(text, backward ? QStringLiteral(" backward") : QString());
    }
    QString title() const override { return pageTitle; }
    void print(QPrinter *) override { calls << QStringLiteral("print"); }
    void saveAs(const QString &filePath, SaveFormat) override { calls << QStringLiteral("saveAs ") + filePath; }

    QStringList calls;
    QList<NavigationRequest> requests;
    // The user's last click or key in the page is recent and unused; how often a download asked for it.
    bool userActivation = false;
    int activationsAsked = 0;
    // The answers AskAboutDownloads waits for, oldest first.
    QList<std::function<void(bool)>> questions;
    std::function<void(const QString &)> onNavigate;
    bool busy = false;
    double zoom = 1;
    QString pageTitle;

private:
    bool m_visible = true;
    bool m_enabled = true;
    QRect m_geometry;
};

// A store of browsing data that holds the kinds given and records what it is asked to clear.
struct RecordingData : ClearableData
{
    explicit RecordingData(BrowsingDataKinds kinds) : kinds(kinds) {}
    BrowsingDataKinds holds() const override { return kinds; }
    // Appends every request, repeats included, and leaves kinds as it was, so holds() reports the
    // same kinds afterwards.
    void clear(BrowsingDataKinds what, const QDateTime &since) override { cleared.append({what, since}); }
    BrowsingDataKinds kinds;
    QList<QPair<BrowsingDataKinds, QDateTime>> cleared;
};

class FakeBrowserEngine : public BrowserEngine
{
public:
    BrowserControl *createBrowser(QWidget *parent, Profile profile) override;
    ClearableData &storedData() override { return data; }
    // Only stores the presenter; a test calls notificationPresenter itself to make a notification
    // appear.
    void setNotificationPresenter(std::function<void(const PageNotification &)> presenter) override
    {
        notificationPresenter = std::move(presenter);
    }

    // Instances still to be had; a negative number means no limit.
    int available = -1;
    QList<FakeBrowser *> created;
    // The profile each instance of created was made for.
    QList<Profile> profiles;
    std::function<void(FakeBrowser *)> onCreated;
    std::function<void(const PageNotification &)> notificationPresenter;
    // Starts out holding visits, cookies and cache, so a clearing test finds those kinds present
    // unless it sets kinds otherwise.
    RecordingData data{BrowsingData::Visits | BrowsingData::Cookies | BrowsingData::Cache};
};

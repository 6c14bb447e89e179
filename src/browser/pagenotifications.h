#pragma once

#include "browser/notificationrate.h"
#include "platform/browserengine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class BrowserWindowSet;
class DesktopNotifier;
class StatusBar;

// The notifications of pages go to the desktop's notification service, and to the status bar
// where the desktop has none, at the rate NotificationRate lets through. A site that sends too
// many is asked about over the current window's page.
class PageNotifications : public QObject
{
    Q_OBJECT
public:
    // Takes the engine's notifications for as long as it lives.
    PageNotifications(BrowserEngine &engine, DesktopNotifier &notifier, StatusBar &statusBar,
                      BrowserWindowSet &windows, QObject *parent = nullptr);
    ~PageNotifications() override;

    void show(const PageNotification &notification);

private:
    void notify(const PageNotification &notification, const QString &site);
    void notify(const QString &title, const QString &message);
    void tellHeld();
    void ask(const QString &site);

    BrowserEngine &m_engine;
    DesktopNotifier &m_notifier;
    StatusBar &m_statusBar;
    BrowserWindowSet &m_windows;
    NotificationRate m_rate;
    QElapsedTimer m_clock;
    QTimer m_held;
    // Each site's latest held notification, shown as it is when it is the only one.
    QHash<QString, PageNotification> m_latestHeld;
};

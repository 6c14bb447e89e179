#pragma once

#include <QObject>

class BrowserEngine;
class DesktopNotifier;
class StatusBar;
struct PageNotification;

// The notifications of pages go to the desktop's notification service, and to the status bar
// where the desktop has none.
class PageNotifications : public QObject
{
    Q_OBJECT
public:
    // Takes the engine's notifications for as long as it lives.
    PageNotifications(BrowserEngine &engine, DesktopNotifier &notifier, StatusBar &statusBar,
                      QObject *parent = nullptr);
    ~PageNotifications() override;

    void show(const PageNotification &notification);

private:
    BrowserEngine &m_engine;
    DesktopNotifier &m_notifier;
    StatusBar &m_statusBar;
};

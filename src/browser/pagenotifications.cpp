#include "browser/pagenotifications.h"

#include "browser/statusbar.h"
#include "platform/browserengine.h"
#include "platform/desktopnotifier.h"
#include "platform/pagedialog.h"

#include <QPointer>
#include <QUrl>

PageNotifications::PageNotifications(BrowserEngine &engine, DesktopNotifier &notifier, StatusBar &statusBar,
                                     QObject *parent)
    : QObject(parent), m_engine(engine), m_notifier(notifier), m_statusBar(statusBar)
{
    m_engine.setNotificationPresenter([this](const PageNotification &notification) { show(notification); });
}

PageNotifications::~PageNotifications()
{
    m_engine.setNotificationPresenter(nullptr);
}

void PageNotifications::show(const PageNotification &notification)
{
    // The desktop shows who sent it, as the status bar does.
    const QString site = SiteOf(QUrl(notification.origin));
    const QString title = tr("%1 (%2)").arg(notification.title, site);
    m_notifier.notify(title, notification.message,
                      [self = QPointer<PageNotifications>(this), title, message = notification.message](bool shown) {
                          if (!shown && self)
                              self->m_statusBar.SetStatusBarText(
                                  message.isEmpty() ? title : tr("%1: %2").arg(title, message));
                      });
}

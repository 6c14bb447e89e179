/*
 * Takes the engine's page notifications and passes each through NotificationRate. Shown ones go
 * straight to the desktop notifier. Held ones wait for a timer that ticks once an interval while
 * any site has some held. A site that crosses the per-minute limit is asked about over the current
 * page. When the notifier could not show one, its callback puts the text in the status bar
 * instead. All times come from one steady clock started at construction.
 */
#include "browser/pagenotifications.h"

#include "browser/browserwindowset.h"
#include "browser/statusbar.h"
#include "platform/browsercontrol.h"
#include "platform/desktopnotifier.h"
#include "platform/pagedialog.h"

#include <QPointer>
#include <QUrl>

PageNotifications::PageNotifications(BrowserEngine &engine, DesktopNotifier &notifier, StatusBar &statusBar,
                                     BrowserWindowSet &windows, QObject *parent)
    : QObject(parent), m_engine(engine), m_notifier(notifier), m_statusBar(statusBar), m_windows(windows)
{
    m_clock.start();
    m_held.setInterval(int(NotificationRate::IntervalMs));
    connect(&m_held, &QTimer::timeout, this, &PageNotifications::tellHeld);
    // The presenter captures this; the destructor sets it back to nullptr so the engine stops
    // calling into a destroyed object.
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
    const NotificationRate::Decision decision = m_rate.offer(site, m_clock.elapsed());
    if (decision.verdict == NotificationRate::Verdict::Show) {
        notify(notification, site);
    } else if (decision.verdict == NotificationRate::Verdict::Hold) {
        // Only the latest held notification of a site is kept; the earlier ones are counted by the
        // rate, not stored.
        m_latestHeld.insert(site, notification);
        if (!m_held.isActive())
            m_held.start();
    }
    if (decision.ask)
        ask(site);
}

void PageNotifications::notify(const PageNotification &notification, const QString &site)
{
    notify(tr("%1 (%2)").arg(notification.title, site), notification.message);
}

void PageNotifications::notify(const QString &title, const QString &message)
{
    m_notifier.notify(title, message, [self = QPointer<PageNotifications>(this), title, message](bool shown) {
        if (!shown && self)
            self->m_statusBar.SetStatusBarText(message.isEmpty() ? title : tr("%1: %2").arg(title, message));
    });
}

void PageNotifications::tellHeld()
{
    for (const auto &[site, count] : m_rate.due(m_clock.elapsed())) {
        // take also empties the entry, so a site's next held run starts afresh; a count of 1 shows
        // that one as it was sent, larger counts only say how many.
        const PageNotification latest = m_latestHeld.take(site);
        if (count == 1)
            notify(latest, site);
        else
            notify(tr("%1 more notifications from %2").arg(count).arg(site), QString());
    }
    if (!m_rate.holding())
        m_held.stop();
}

void PageNotifications::ask(const QString &site)
{
    BrowserControl *browser = m_windows.currentBrowser();
    if (!browser)
        return;
    browser->AskAboutNotifications(site, [self = QPointer<PageNotifications>(this), site](bool allowed) {
        if (!self)
            return;
        self->m_rate.answer(site, allowed);
        if (!allowed)
            self->m_latestHeld.remove(site);
    });
}

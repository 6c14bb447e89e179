#include "platform/desktopnotifier.h"

#include "platform/appnames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

void DBusNotifier::notify(const QString &title, const QString &message, std::function<void(bool shown)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application name, no notification to replace, no icon, summary, body, no actions, no
    // hints, and the server's own time to show it.
    call << AppName << 0u << QString() << title << message << QStringList() << QVariantMap() << -1;
    // Asked without waiting: a notification service may have to be started first.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher *call) {
                         done(!call->isError());
                         call->deleteLater();
                     });
}

/*
 * Decides, before the web engine starts, whether to switch on its Linux page accessibility through
 * the environment. AssistiveTechnologyPresent answers yes when Qt's always-on variable holds a
 * non-zero integer; otherwise it asks the session bus's accessibility status service, only once it
 * is registered, for two boolean properties. EnablePageAccessibilityWhenAssisted sets the engine's
 * switch to 1 only when the switch is unset and that answer is yes.
 */
#include "platform/pageaccessibility.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

const char EngineSwitch[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
const QString StatusService = QStringLiteral("org.a11y.Bus");

bool statusProperty(const QDBusConnection &bus, const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(StatusService, QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << name;
    const QDBusReply<QDBusVariant> reply = bus.call(get);
    // A failed call, or a value that is not true, counts as false.
    return reply.isValid() && reply.value().variant().toBool();
}

} // namespace

bool AssistiveTechnologyPresent()
{
    if (qEnvironmentVariableIntValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != 0)
        return true;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked only of a service that runs: the question must not start one.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(StatusService))
        return false;
    return statusProperty(bus, QStringLiteral("IsEnabled")) || statusProperty(bus, QStringLiteral("ScreenReaderEnabled"));
}

void EnablePageAccessibilityWhenAssisted()
{
    if (qEnvironmentVariableIsSet(EngineSwitch) || !AssistiveTechnologyPresent())
        return;
    qputenv(EngineSwitch, "1");
}

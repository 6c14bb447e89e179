#pragma once

#include <QString>

#include <functional>

// The desktop's notification service.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    // Shows a notification; done tells whether the desktop took it (false where it has no
    // notification service).
    virtual void notify(const QString &title, const QString &message, std::function<void(bool shown)> done) = 0;
};

// org.freedesktop.Notifications on the session bus.
class DBusNotifier : public DesktopNotifier
{
public:
    void notify(const QString &title, const QString &message, std::function<void(bool shown)> done) override;
};

/*
 * Reads and sets the enabled state of whichever pointer a WindowControl holds, by visiting the
 * variant and passing it to the overload for its type. A timer counts as enabled while it runs,
 * and setting it starts or stops it; the other types use their own isEnabled and setEnabled.
 */
#include "cards/windowcontrol.h"

#include "platform/browsercontrol.h"
#include "widgets/lightcontrol.h"

#include <QTimer>
#include <QWidget>

namespace {

bool isEnabled(const QTimer *timer)
{
    return timer->isActive();
}

bool isEnabled(const QWidget *widget)
{
    return widget->isEnabled();
}

bool isEnabled(const LightControl *control)
{
    return control->isEnabled();
}

bool isEnabled(const BrowserControl *browser)
{
    return browser->isEnabled();
}

void setEnabled(QTimer *timer, bool enabled)
{
    if (enabled)
        timer->start();
    else
        timer->stop();
}

// For a QTimer pointer the non-template overload above is the better match, so a timer is started
// or stopped and never reaches this template.
template<typename Control>
void setEnabled(Control *control, bool enabled)
{
    control->setEnabled(enabled);
}

} // namespace

bool IsControlEnabled(const WindowControl &control)
{
    return std::visit([](const auto *c) { return c && isEnabled(c); }, control);
}

void SetControlEnabled(const WindowControl &control, bool enabled)
{
    std::visit(
        [enabled](auto *c) {
            if (c)
                setEnabled(c, enabled);
        },
        control);
}

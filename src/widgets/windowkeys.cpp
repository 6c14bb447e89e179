/*
 * Filters every event of the application and keeps the key presses and mouse button events of
 * widgets in one window, so bound actions run before the widget gets the event. Keys go through
 * the first look, the Esc handlers and the bound commands in that order, and each of these uses
 * the key up by returning true. Mouse buttons go to their bound actions.
 */
#include "widgets/windowkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

WindowKeys::WindowKeys(QWidget &window, QObject *parent) : QObject(parent), m_window(window)
{
    qApp->installEventFilter(this);
}

void WindowKeys::bind(KeyCommand command, std::function<void()> action)
{
    // Binding a command again replaces its action.
    m_actions.insert(command, std::move(action));
}

void WindowKeys::bindEscape(std::function<bool()> action)
{
    m_escapes.append(std::move(action));
}

void WindowKeys::bindButton(Qt::MouseButton button, std::function<void()> action)
{
    m_buttons.insert(button, std::move(action));
}

void WindowKeys::setFirstLook(std::function<bool(const QKeyEvent &)> keys)
{
    m_firstLook = std::move(keys);
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != &m_window)
        return false;
    // Mouse events skip the focus check, so a bound button counts wherever in the window it is
    // pressed.
    if (type != QEvent::KeyPress)
        return buttonClicked(*static_cast<QMouseEvent *>(event));
    // Each key is seen once, on its way to the focus widget (or to the window when none has it).
    if (widget != QApplication::focusWidget() && widget != &m_window)
        return false;
    return keyPressed(*static_cast<QKeyEvent *>(event));
}

// True when the key is used up.
bool WindowKeys::keyPressed(const QKeyEvent &key)
{
    // The first look is skipped while modal, so the lists take no keys then.
    if (m_firstLook && !m_modal && m_firstLook(key))
        return true;
    if (key.key() == Qt::Key_Escape) {
        if (m_modal) {
            emit modalEscape();
            // False lets Esc go on to the focus widget after the report.
            return false;
        }
        for (const std::function<bool()> &escape : m_escapes) {
            if (escape())
                return true;
        }
        return false;
    }
    // Every control is disabled while a modal choice waits.
    if (m_modal)
        return false;
    const auto action = m_actions.constFind(KeyCommandFor(key.key(), key.modifiers()));
    if (action == m_actions.constEnd())
        return false;
    (*action)();
    return true;
}

bool WindowKeys::buttonClicked(const QMouseEvent &mouse)
{
    const auto action = m_buttons.constFind(mouse.button());
    if (action == m_buttons.constEnd())
        return false;
    // A bound button's release and double-click are used up too, so the widget never gets half a
    // click; while modal, even the press runs nothing.
    if (mouse.type() == QEvent::MouseButtonPress && !m_modal)
        (*action)();
    return true;
}

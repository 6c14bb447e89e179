#include "browser/windowkeys.h"

#include "browser/navigation.h"
#include "cards/cardchooser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

WindowKeys::WindowKeys(QWidget &window, Navigation &navigation, CardChooser &chooser, QObject *parent)
    : QObject(parent), m_window(window), m_navigation(navigation), m_chooser(chooser)
{
    qApp->installEventFilter(this);
}

void WindowKeys::bind(KeyCommand command, std::function<void()> action)
{
    m_actions.insert(command, std::move(action));
}

void WindowKeys::bindEscape(std::function<bool()> action)
{
    m_escape = std::move(action);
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
    if (type != QEvent::KeyPress)
        return historyButton(*static_cast<QMouseEvent *>(event));
    // Each key is seen once, on its way to the focus widget (or to the window when none has it).
    if (widget != QApplication::focusWidget() && widget != &m_window)
        return false;
    return keyPressed(*static_cast<QKeyEvent *>(event));
}

// True when the key is used up.
bool WindowKeys::keyPressed(const QKeyEvent &key)
{
    if (m_firstLook && !m_chooser.ChooserOpen() && m_firstLook(key))
        return true;
    if (key.key() == Qt::Key_Escape) {
        // While the card chooser waits, Esc cancels it and goes on to the focus unchanged.
        if (m_chooser.ChooserOpen()) {
            m_chooser.Cancel();
            return false;
        }
        if (m_escape && m_escape())
            return true;
        return m_navigation.EscapePressed();
    }
    // Every control is disabled while the chooser waits.
    if (m_chooser.ChooserOpen())
        return false;
    const KeyCommand command = KeyCommandFor(key.key(), key.modifiers());
    switch (command) {
    case KeyCommand::None:
        return false;
    case KeyCommand::FocusAddressBox:
        m_navigation.FocusAddressBox();
        return true;
    case KeyCommand::Reload:
        m_navigation.ReloadClicked();
        return true;
    case KeyCommand::ReloadBypassingCache:
        m_navigation.ReloadBypassingCache();
        return true;
    case KeyCommand::Back:
        m_navigation.GoBackClicked();
        return true;
    case KeyCommand::Forward:
        m_navigation.GoForwardClicked();
        return true;
    default:
        break;
    }
    const auto action = m_actions.constFind(command);
    if (action == m_actions.constEnd())
        return false;
    (*action)();
    return true;
}

// The mouse's back and forward buttons do what the Back and Forward buttons do; the rest of
// their clicks is used up with them.
bool WindowKeys::historyButton(const QMouseEvent &mouse)
{
    if (mouse.button() != Qt::BackButton && mouse.button() != Qt::ForwardButton)
        return false;
    if (mouse.type() == QEvent::MouseButtonPress && !m_chooser.ChooserOpen()) {
        if (mouse.button() == Qt::BackButton)
            m_navigation.GoBackClicked();
        else
            m_navigation.GoForwardClicked();
    }
    return true;
}

/*
 * Tracks whether a top-level widget can be seen. It combines Qt's widget and window events with
 * X11 visibility notices when running on an X server. Both filters only update flags and then call
 * update(), which emits seenChanged only when the result changes. watchWindow() runs again on
 * every show and native-id change, because the visibility request belongs to one native window.
 */
#include "platform/windowexposure.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Returns null when the application is not on X11 or has no GUI application; that turns off the
// native path.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Qt does not ask the X server whether a window is covered; the window's own events are added
// to those Qt asked for, which stay as they are.
void askForVisibility(xcb_connection_t *connection, xcb_window_t window)
{
    // xcb replies are allocated with malloc, so they are released with free. A failed request
    // gives null, and the window's event mask is then left unchanged.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    if (!attributes)
        return;
    // The new bit is ORed into the current mask; writing the bit alone would drop the events Qt
    // asked for.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

} // namespace

WindowExposure::WindowExposure(QWidget &window, QObject *parent) : QObject(parent), m_widget(window)
{
    // The widget is watched here; its QWindow gets the same filter in watchWindow() once one
    // exists.
    m_widget.installEventFilter(this);
    if (x11Connection())
        QCoreApplication::instance()->installNativeEventFilter(this);
    watchWindow();
}

// Removing the filter stops native events from reaching a destroyed object; the step is skipped if
// the application is already gone.
WindowExposure::~WindowExposure()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool WindowExposure::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Events from both the widget and its QWindow pass through here. Only the widget's own Show
    // marks it as shown and looks for a new native window.
    case QEvent::Show:
        if (watched == &m_widget) {
            m_shown = true;
            watchWindow();
        }
        update();
        break;
    case QEvent::WinIdChange:
        if (watched == &m_widget)
            watchWindow();
        update();
        break;
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        update();
        break;
    default:
        break;
    }
    return false;
}

bool WindowExposure::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit flags events sent by another client, so masking it lets those notices count
    // too.
    if ((event->response_type & ~0x80) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto *visibility = reinterpret_cast<const xcb_visibility_notify_event_t *>(event);
    if (visibility->window != xcb_window_t(m_window->winId()))
        return false;
    // Partly covered and uncovered both count as not covered; only full cover hides the window.
    m_covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    update();
    return false;
}

void WindowExposure::watchWindow()
{
    QWindow *window = m_widget.windowHandle();
    // A new QWindow resets m_covered, since the earlier report concerned another native window.
    if (!window || window == m_window)
        return;
    m_window = window;
    m_covered = false;
    window->installEventFilter(this);
    if (xcb_connection_t *connection = x11Connection())
        askForVisibility(connection, xcb_window_t(window->winId()));
}

void WindowExposure::update()
{
    // Before the first show, or without a native window, m_seen keeps its initial true.
    if (!m_window || !m_shown)
        return;
    // For example, minimising makes seen false and emits once; a later Expose that gives the same
    // result emits nothing.
    const bool seen = m_widget.isVisible() && !m_widget.isMinimized() && m_window->isExposed() && !m_covered;
    if (seen == m_seen)
        return;
    m_seen = seen;
    emit seenChanged(seen);
}

/*
 * Filters the window's events so that a mouse context-menu request or a left press on the status
 * bar opens a menu of the current browser's site switches. An event that opens a menu is consumed;
 * every other event passes on to the window.
 */
#include "browser/statusbarmenu.h"

#include "browser/browserwindowset.h"
#include "platform/browsercontrol.h"
#include "widgets/picturebox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

StatusBarMenu::StatusBarMenu(QWidget &window, const PictureBox &bar, BrowserWindowSet &windows)
    : QObject(&window), m_window(window), m_bar(bar), m_windows(windows)
{
    m_window.installEventFilter(this);
}

bool StatusBarMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        const auto *asked = static_cast<QContextMenuEvent *>(event);
        // Only a context menu asked for with the mouse counts; one from the keyboard passes on to
        // the window.
        return asked->reason() == QContextMenuEvent::Mouse && open(asked->pos());
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        return press->button() == Qt::LeftButton && open(press->position().toPoint());
    }
    return false;
}

bool StatusBarMenu::open(const QPoint &windowPos)
{
    // When the bar is hidden or the click lands elsewhere, false lets the event go on unconsumed.
    if (!m_bar.isVisible() || !m_bar.geometry().contains(windowPos))
        return false;
    BrowserControl *browser = m_windows.currentBrowser();
    if (!browser)
        return false;
    auto *menu = new QMenu(&m_window);
    browser->addSiteSwitches(*menu);
    // When the site has no switches, the empty menu is deleted and the click passes through.
    if (menu->isEmpty()) {
        delete menu;
        return false;
    }
    // Any earlier menu is deleted before the new one is kept, so at most one exists; deleting a
    // null m_menu does nothing.
    delete m_menu;
    m_menu = menu;
    menu->popup(m_window.mapToGlobal(windowPos));
    return true;
}

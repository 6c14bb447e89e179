#pragma once

#include "browser/keycommands.h"

#include <QMap>
#include <QObject>

#include <functional>

class CardChooser;
class Navigation;
class QKeyEvent;
class QMouseEvent;
class QWidget;

// The keys of a window, and the mouse's back and forward buttons: the window sees them before
// the control under them does, a page included. The navigation's commands go to the navigation;
// every other command runs what is bound to it.
class WindowKeys : public QObject
{
    Q_OBJECT
public:
    WindowKeys(QWidget &window, Navigation &navigation, CardChooser &chooser, QObject *parent = nullptr);

    // The action of a command; a command with none goes on to the control with the focus.
    void bind(KeyCommand command, std::function<void()> action);
    // What Esc closes before it stops the page's load; the action tells whether it closed
    // anything, which uses the key up.
    void bindEscape(std::function<bool()> action);
    // Sees every key before the commands do, while no chooser waits; true uses the key up.
    void setFirstLook(std::function<bool(const QKeyEvent &)> keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent &key);
    bool historyButton(const QMouseEvent &mouse);

    QWidget &m_window;
    Navigation &m_navigation;
    CardChooser &m_chooser;
    QMap<KeyCommand, std::function<void()>> m_actions;
    std::function<bool()> m_escape;
    std::function<bool(const QKeyEvent &)> m_firstLook;
};

#pragma once

#include "widgets/keycommands.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

// The keys of a window, and the mouse's buttons: the window sees them before the control under
// them does, a page included. Each part of the window binds the commands it owns. While a
// modal choice waits, nothing bound runs: Esc is only reported, and goes on to the focus.
class WindowKeys : public QObject
{
    Q_OBJECT
public:
    explicit WindowKeys(QWidget &window, QObject *parent = nullptr);

    // The action of a command; a command with none goes on to the control with the focus.
    void bind(KeyCommand command, std::function<void()> action);
    // What Esc does: the actions are tried in the order they were bound until one tells that it
    // used the key up.
    void bindEscape(std::function<bool()> action);
    // What a press of a mouse button does; the rest of that button's clicks is used up with it.
    void bindButton(Qt::MouseButton button, std::function<void()> action);
    // Sees every key before the commands do, while no modal choice waits; true uses the key up.
    void setFirstLook(std::function<bool(const QKeyEvent &)> keys);
    void setModal(bool modal) { m_modal = modal; }

signals:
    // Esc while a modal choice waits.
    void modalEscape();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent &key);
    bool buttonClicked(const QMouseEvent &mouse);

    QWidget &m_window;
    bool m_modal = false;
    QMap<KeyCommand, std::function<void()>> m_actions;
    QList<std::function<bool()>> m_escapes;
    QMap<Qt::MouseButton, std::function<void()>> m_buttons;
    std::function<bool(const QKeyEvent &)> m_firstLook;
};

#pragma once

#include <QObject>

class BrowserWindowSet;
class PictureBox;
class QMenu;
class QPoint;
class QWidget;

// The current page's switches for its site ("Allow ads on SITE") in a menu that a click on the
// status bar opens, beside the page's own menu. The bar takes no pointer input of its own: the
// clicks come to the window under it.
class StatusBarMenu : public QObject
{
    Q_OBJECT
public:
    StatusBarMenu(QWidget &window, const PictureBox &bar, BrowserWindowSet &windows);

    // The menu while it is open.
    QMenu *menu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool open(const QPoint &windowPos);

    QWidget &m_window;
    const PictureBox &m_bar;
    BrowserWindowSet &m_windows;
    QMenu *m_menu = nullptr;
};

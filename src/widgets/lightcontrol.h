#pragma once

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>

class QPainter;

// A light control: an image or a label drawn on the main window's own surface rather than
// being a window of its own. Light controls lie beneath every windowed child of the main
// window and stack only among themselves (the window keeps their order).
class LightControl : public QObject
{
    Q_OBJECT
public:
    explicit LightControl(const QString &name, const QRect &rect, QObject *parent = nullptr);

    QRect geometry() const { return m_rect; }
    void setGeometry(const QRect &rect);
    void move(const QPoint &topLeft);
    int left() const { return m_rect.left(); }
    int top() const { return m_rect.top(); }
    int width() const { return m_rect.width(); }
    int height() const { return m_rect.height(); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // A disabled control lets mouse events through to the window beneath it.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    virtual void paint(QPainter &painter) const = 0;

signals:
    // Asks the owning window to repaint this area of its surface.
    void changed(const QRect &area);
    void stackRequested(bool toFront);

    void clicked();
    // The second press of a double-click, which is no press of its own.
    void doubleClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);

public:
    void bringToFront() { emit stackRequested(true); }
    void sendToBack() { emit stackRequested(false); }

private:
    QRect m_rect;
    bool m_visible = true;
    bool m_enabled = true;
};

// An image: shows a picture; with stretching on it scales the picture to its own size,
// with stretching off it takes the picture's size.
class ImageControl : public LightControl
{
    Q_OBJECT
public:
    ImageControl(const QString &name, const QRect &rect, bool stretch = false, QObject *parent = nullptr);

    const QPixmap &picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    void paint(QPainter &painter) const override;

private:
    QPixmap m_picture;
    bool m_stretch;
};

// Static text drawn straight onto the window, the window's background showing through.
class LabelControl : public LightControl
{
    Q_OBJECT
public:
    LabelControl(const QString &name, const QRect &rect, const QString &caption, const QFont &font,
                 const QColor &color, QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void paint(QPainter &painter) const override;

private:
    QString m_caption;
    QFont m_font;
    QColor m_color;
};

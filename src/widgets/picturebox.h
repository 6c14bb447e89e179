#pragma once

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QWidget>

class LightLayer;

// A child drawing surface that keeps what is drawn on it in a persistent image.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    PictureBox(const QString &name, const QRect &rect, QWidget *parent, bool border = false);

    void setBackColor(const QColor &color);
    QColor backColor() const { return m_backColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }
    QColor foreColor() const { return m_foreColor; }
    void setPicture(const QImage &picture);
    // The device pixel ratio of the persistent image, 1 until set: the box keeps what it holds,
    // drawn again at the new ratio.
    qreal pixelRatio() const { return m_pixelRatio; }
    void setPixelRatio(qreal ratio);

    // The persistent image: the drawing area inside the border in device pixels at the box's
    // ratio, sized to the box even while it is hidden (a hidden widget hears of a new size only
    // when it is shown).
    QImage &surface();
    QRect drawingArea() const;
    // Clears to the back colour and puts the drawing position at the top-left corner.
    void Cls();
    void setCurrentX(int x) { m_currentX = x; }
    // One line of text at the drawing position, cut off at the right edge.
    void Print(const QString &text);
    // The images drawn on this box's surface.
    LightLayer &lights();
    // What assistive technology takes the box for (its name is the widget's accessible name);
    // with no role it is an unnamed drawing area.
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    void setAccessibleRole(QAccessible::Role role);

signals:
    // The box's own mouse events, those that none of its images took, in pixels of its drawing
    // area. After a press the box keeps the mouse until the release, wherever the pointer goes.
    // The second press of a double-click comes as doubleClicked, not as a press.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void doubleClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Keeps the persistent image as large as the drawing area at the box's ratio, keeping what
    // it holds.
    void fitSurface();
    QPointF drawingPos(const QMouseEvent *event) const;

    QImage m_surface;
    QColor m_backColor;
    QColor m_foreColor = Qt::black;
    bool m_border;
    qreal m_pixelRatio = 1;
    int m_currentX = 0;
    int m_currentY = 0;
    LightLayer *m_lights = nullptr;
    QAccessible::Role m_accessibleRole = QAccessible::NoRole;
};

/*
 * Keeps a box's drawing in an image the size of its area inside the optional border, at the box's
 * own pixel ratio. fitSurface regrows that image before each use and keeps the old picture at the
 * top-left. Painting puts the light layer and the border over the image, and mouse events reach
 * the signals only when the layer leaves them.
 */
#include "widgets/picturebox.h"

#include "widgets/lightlayer.h"
#include "widgets/rounding.h"
#include "widgets/sunkenedge.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(const QString &name, const QRect &rect, QWidget *parent, bool border)
    : QWidget(parent), m_backColor(palette().color(QPalette::Window)), m_border(border)
{
    setObjectName(name);
    setGeometry(rect);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A picture box hears the pointer moving over it with no button down, too.
    setMouseTracking(true);
}

QRect PictureBox::drawingArea() const
{
    const int inset = m_border ? SunkenEdge::Width : 0;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    Cls();
}

void PictureBox::setPicture(const QImage &picture)
{
    // The picture keeps its own size until the next fitSurface copies it into an image of the
    // box's size.
    m_surface = picture.convertToFormat(QImage::Format_RGB32);
    update();
}

void PictureBox::setPixelRatio(qreal ratio)
{
    m_pixelRatio = ratio;
    fitSurface();
    update();
}

QImage &PictureBox::surface()
{
    fitSurface();
    return m_surface;
}

void PictureBox::Cls()
{
    fitSurface();
    m_surface.fill(m_backColor);
    m_currentX = 0;
    m_currentY = 0;
    update();
}

void PictureBox::Print(const QString &text)
{
    fitSurface();
    QPainter painter(&m_surface);
    painter.setFont(font());
    painter.setPen(m_foreColor);
    const QFontMetrics metrics(font());
    // drawText places the baseline, so adding the ascent puts the line's top at the current y; the
    // next line starts one font height lower, at the left.
    painter.drawText(QPoint(m_currentX, m_currentY + metrics.ascent()), text);
    m_currentY += metrics.height();
    m_currentX = 0;
    update();
}

void PictureBox::resizeEvent(QResizeEvent *)
{
    fitSurface();
}

void PictureBox::fitSurface()
{
    // A 100×50 box with a border at ratio 1.5 has a 96×46 area and a 144×69 image. expandedTo
    // keeps at least one pixel even when the border leaves no area.
    const QSize size = DevicePixels(drawingArea().size().expandedTo(QSize(1, 1)), m_pixelRatio);
    if (m_surface.size() == size && m_surface.devicePixelRatio() == m_pixelRatio)
        return;
    QImage grown(size, QImage::Format_RGB32);
    grown.setDevicePixelRatio(m_pixelRatio);
    grown.fill(m_backColor);
    // Drawn at its own ratio, the old image keeps its logical size: a smaller box crops it on the
    // right and bottom, and a larger one shows back colour there.
    QPainter(&grown).drawImage(0, 0, m_surface);
    m_surface = grown;
}

void PictureBox::setAccessibleRole(QAccessible::Role role)
{
    m_accessibleRole = role;
    // An interface made already (a change of state asks for one) was made for the old role.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

LightLayer &PictureBox::lights()
{
    // Made on first use; until then painting and the mouse handlers skip the layer.
    if (!m_lights)
        m_lights = new LightLayer(*this);
    return *m_lights;
}

QPointF PictureBox::drawingPos(const QMouseEvent *event) const
{
    // On a bordered box, a press at (10, 10) of the widget is (8, 8) of the drawing area.
    return event->position() - QPointF(drawingArea().topLeft());
}

// Mouse events on a picture box are its own: they never pass on to the window beneath it.
void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_lights || !m_lights->mousePress(event))
        emit mousePressed(event->button(), event->modifiers(), drawingPos(event));
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_lights || !m_lights->mouseMove(event))
        emit mouseMoved(event->buttons(), event->modifiers(), drawingPos(event));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_lights || !m_lights->mouseRelease(event))
        emit mouseReleased(event->button(), event->modifiers(), drawingPos(event));
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_lights || !m_lights->mouseDoubleClick(event))
        emit doubleClicked(event->button(), event->modifiers(), drawingPos(event));
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(drawingArea().topLeft(), m_surface);
    if (m_lights)
        m_lights->paint(painter, event->region());
    if (m_border)
        SunkenEdge::Draw(painter, rect());
}

/*
 * Is the base of shapes painted on a host's surface: it holds a rectangle, a visibility flag and
 * an enabled flag, and emits changed with each area that needs repainting. Painting and mouse
 * routing belong to whoever collects the controls. ImageControl draws a pixmap in the rectangle,
 * and LabelControl draws one line of text there.
 */
#include "widgets/lightcontrol.h"

#include <QPainter>

LightControl::LightControl(const QString &name, const QRect &rect, QObject *parent)
    : QObject(parent), m_rect(rect)
{
    setObjectName(name);
}

void LightControl::setGeometry(const QRect &rect)
{
    // An unchanged rectangle emits nothing.
    if (rect == m_rect)
        return;
    const QRect old = m_rect;
    m_rect = rect;
    // The two areas apart: a control that jumps across the window repaints where it was and
    // where it is, not everything in between.
    if (m_visible) {
        emit changed(old);
        emit changed(rect);
    }
}

void LightControl::move(const QPoint &topLeft)
{
    setGeometry(QRect(topLeft, m_rect.size()));
}

void LightControl::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Both hiding and showing repaint the area: hiding clears it and showing draws it.
    emit changed(m_rect);
}

ImageControl::ImageControl(const QString &name, const QRect &rect, bool stretch, QObject *parent)
    : LightControl(name, rect, parent), m_stretch(stretch)
{
}

void ImageControl::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // Without stretching the control takes the picture's device-independent size, so a 64x64
    // pixmap at device pixel ratio 2 fills 32x32.
    if (!m_stretch && !picture.isNull())
        setGeometry(QRect(geometry().topLeft(), picture.deviceIndependentSize().toSize()));
    // setGeometry emits only when the size changes, so this repaints a new picture of the same
    // size as well.
    if (isVisible())
        emit changed(geometry());
}

void ImageControl::paint(QPainter &painter) const
{
    if (m_picture.isNull())
        return;
    if (m_stretch)
        painter.drawPixmap(geometry(), m_picture);
    else
        painter.drawPixmap(geometry().topLeft(), m_picture);
}

LabelControl::LabelControl(const QString &name, const QRect &rect, const QString &caption,
                           const QFont &font, const QColor &color, QObject *parent)
    : LightControl(name, rect, parent), m_caption(caption), m_font(font), m_color(color)
{
}

void LabelControl::paint(QPainter &painter) const
{
    painter.setFont(m_font);
    painter.setPen(m_color);
    // Single-line mode draws line breaks as spaces, and the text is clipped to the rectangle.
    painter.drawText(geometry(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}

#include "window/svgpicture.h"

#include "widgets/rounding.h"

#include <QPainter>
#include <QSvgRenderer>

QImage DrawSvgPicture(const QString &source, qreal ratio, QSize size)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return QImage();
    if (size.isEmpty())
        size = renderer.defaultSize();
    // Whole device pixels: at a fractional ratio the picture is drawn a little stretched rather
    // than leaving a seam at its edge.
    QImage image(DevicePixels(size, ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

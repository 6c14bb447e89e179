#include "window/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

QImage RenderPictureImage(const QString &name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QPixmap RenderPicture(const QString &name, QSize size)
{
    return QPixmap::fromImage(RenderPictureImage(name, size));
}

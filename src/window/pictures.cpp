#include "window/pictures.h"

static QString resource(const QString &name)
{
    return QStringLiteral(":/pictures/%1.png").arg(name);
}

QImage DesignImage(const QString &name)
{
    return QImage(resource(name));
}

QPixmap DesignPicture(const QString &name)
{
    return QPixmap(resource(name));
}

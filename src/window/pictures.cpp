#include "window/pictures.h"

#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"
#include "widgets/rounding.h"
#include "window/formmain.h"
#include "window/svgpicture.h"

#include <QPainter>

namespace {

QString built(const QString &name, qreal ratio)
{
    return QStringLiteral(":/pictures/%1%2.png").arg(name, ratio == 1 ? QString() : QStringLiteral("@2x"));
}

QImage builtImage(const QString &name, qreal ratio)
{
    QImage image(built(name, ratio));
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

bool IsBuiltRatio(qreal ratio)
{
    return ratio == 1 || ratio == 2;
}

QImage DesignImage(const QString &name, qreal ratio)
{
    if (IsBuiltRatio(ratio))
        return builtImage(name, ratio);
    const int side = name.section(QLatin1Char('-'), 1).toInt();
    return DrawSvgPicture(QStringLiteral(":/pictures/%1.svg").arg(name.section(QLatin1Char('-'), 0, 0)), ratio,
                          QSize(side, side));
}

QImage DesignStretchSource(const QString &name, qreal ratio)
{
    constexpr qreal Finest = 2;
    if (!IsBuiltRatio(ratio) && ratio < Finest)
        return builtImage(name, Finest);
    return DesignImage(name, ratio);
}

QPixmap DesignPicture(const QString &name, qreal ratio)
{
    return QPixmap::fromImage(DesignImage(name, ratio));
}

BulbSheets DesignBulbSheets(qreal ratio)
{
    if (IsBuiltRatio(ratio))
        return {builtImage(QStringLiteral("bulbcolors"), ratio), builtImage(QStringLiteral("bulbmasks"), ratio)};
    return DrawBulbSheets(ratio);
}

QIcon DesignWindowIcon(qreal ratio)
{
    QIcon icon;
    icon.addPixmap(DesignPicture(QStringLiteral("icon"), ratio));
    icon.addPixmap(DesignPicture(QStringLiteral("icon-16"), ratio));
    return icon;
}

QImage DrawWindowPictures(FormMain &window, qreal ratio)
{
    window.setWindowIcon(DesignWindowIcon(ratio));
    for (PictureBox *box : window.findChildren<PictureBox *>())
        box->setPixelRatio(ratio);
    window.PicEditCard->setPicture(DesignImage(QStringLiteral("editcard"), ratio));
    for (int i = 0; i < CardDesigns; ++i)
        window.ImgCardOrig[i]->setPicture(DesignPicture(QStringLiteral("card%1").arg(i + 1), ratio));
    const BulbSheets sheets = DesignBulbSheets(ratio);
    window.PicBulbColorArray->setPicture(sheets.colours);
    window.PicBulbMaskArray->setPicture(sheets.masks);

    window.ImgGoBack->setPicture(DesignPicture(QStringLiteral("goback"), ratio));
    window.ImgGoForward->setPicture(DesignPicture(QStringLiteral("goforward"), ratio));
    window.ImgStop->setPicture(DesignPicture(QStringLiteral("stop"), ratio));
    window.ImgReload->setPicture(DesignPicture(QStringLiteral("reload"), ratio));
    window.ImgVersion->setPicture(DesignPicture(QStringLiteral("version"), ratio));
    window.ImgSound[0]->setPicture(DesignPicture(QStringLiteral("musicoff"), ratio));
    window.ImgSound[1]->setPicture(DesignPicture(QStringLiteral("musicon"), ratio));
    window.ImgDragBulb->setPicture(DesignPicture(QStringLiteral("dragbulb"), ratio));
    window.ImgSnow[0]->setPicture(DesignPicture(QStringLiteral("snowflake"), ratio));
    return DesignStretchSource(QStringLiteral("background"), ratio);
}

QImage WindowSurface(const QImage &background, QSize workArea, QSize client, qreal ratio)
{
    QImage surface(DevicePixels(workArea.expandedTo(client), ratio), QImage::Format_RGB32);
    surface.setDevicePixelRatio(ratio);
    {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), workArea), background);
    }
    return surface;
}

/*
 * Provides the window's design pictures at a device pixel ratio. At ratios 1 and 2 they are read
 * as prebuilt PNGs from resources; any other ratio is drawn from the SVG sources.
 * LoadWindowPictures makes only QImages, so it can run on another thread. ApplyWindowPictures then
 * hands them to the window's controls, turning them into pixmaps on the window's thread. The
 * window's surface is the background stretched to the work area.
 */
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
    // With the ratio set, a 64-pixel @2x image counts as 32 logical pixels wherever it is drawn.
    image.setDevicePixelRatio(ratio);
    return image;
}

// The pictures of the window's light controls, by name.
constexpr const char *ControlPictures[] = {"goback",  "goforward", "stop",     "reload",   "version",
                                           "musicoff", "musicon",  "dragbulb", "snowflake"};

// The background stretched to the work area, on a surface that covers the client area too; what
// lies beyond the client area is never seen.
QImage windowSurface(const QImage &background, QSize workArea, QSize client, qreal ratio)
{
    // Each side is the larger of the work area and the client, in device pixels at the ratio. The
    // background is painted only into the work-area rectangle.
    QImage surface(DevicePixels(workArea.expandedTo(client), ratio), QImage::Format_RGB32);
    surface.setDevicePixelRatio(ratio);
    {
        // The painter is scoped to the block so painting is finished before the surface is
        // returned.
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), workArea), background);
    }
    return surface;
}

} // namespace

bool IsBuiltRatio(qreal ratio)
{
    // An exact comparison, so 1.5 is not a built ratio and is drawn from the sources.
    return ratio == 1 || ratio == 2;
}

QImage DesignImage(const QString &name, qreal ratio)
{
    if (IsBuiltRatio(ratio))
        return builtImage(name, ratio);
    // "icon-16" gives side 16 and source "icon.svg". A name without '-' gives side 0, an empty
    // size, so the SVG's own size is used.
    const int side = name.section(QLatin1Char('-'), 1).toInt();
    return DrawSvgPicture(QStringLiteral(":/pictures/%1.svg").arg(name.section(QLatin1Char('-'), 0, 0)), ratio,
                          QSize(side, side));
}

QImage DesignStretchSource(const QString &name, qreal ratio)
{
    constexpr qreal Finest = 2;
    // Ratio 1.5 takes the @2x image and lets the stretch scale it down. Ratio 3 is not below
    // Finest, so it is drawn from the source.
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

WindowPictures LoadWindowPictures(qreal ratio, QSize workArea, QSize client)
{
    WindowPictures pictures;
    pictures.ratio = ratio;
    pictures.editCard = DesignImage(QStringLiteral("editcard"), ratio);
    // Element i holds design i + 1 ("card1" at 0), matching ImgCardOrig's indexing.
    for (int i = 0; i < CardDesigns; ++i)
        pictures.cards.append(DesignImage(QStringLiteral("card%1").arg(i + 1), ratio));
    pictures.bulbs = DesignBulbSheets(ratio);
    for (const char *name : ControlPictures)
        pictures.controls.insert(QLatin1String(name), DesignImage(QLatin1String(name), ratio));
    pictures.surface = windowSurface(DesignStretchSource(QStringLiteral("background"), ratio), workArea, client, ratio);
    return pictures;
}

void ApplyWindowPictures(FormMain &window, const WindowPictures &pictures)
{
    window.setWindowIcon(DesignWindowIcon(pictures.ratio));
    // findChildren searches recursively, so every PictureBox under the window takes the ratio,
    // whatever its purpose.
    for (PictureBox *box : window.findChildren<PictureBox *>())
        box->setPixelRatio(pictures.ratio);
    window.PicEditCard->setPicture(pictures.editCard);
    for (int i = 0; i < CardDesigns; ++i)
        window.ImgCardOrig[i]->setPicture(QPixmap::fromImage(pictures.cards.value(i)));
    window.PicBulbColorArray->setPicture(pictures.bulbs.colours);
    window.PicBulbMaskArray->setPicture(pictures.bulbs.masks);

    const auto picture = [&pictures](const char *name) {
        return QPixmap::fromImage(pictures.controls.value(QLatin1String(name)));
    };
    window.ImgGoBack->setPicture(picture("goback"));
    window.ImgGoForward->setPicture(picture("goforward"));
    window.ImgStop->setPicture(picture("stop"));
    window.ImgReload->setPicture(picture("reload"));
    window.ImgVersion->setPicture(picture("version"));
    window.ImgSound[0]->setPicture(picture("musicoff"));
    window.ImgSound[1]->setPicture(picture("musicon"));
    window.ImgDragBulb->setPicture(picture("dragbulb"));
    window.ImgSnow[0]->setPicture(picture("snowflake"));
}

#pragma once

#include "lights/bulbsheets.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class FormMain;

// The design pictures at a screen's device pixel ratio, each at the logical size the window uses
// it and carrying the ratio. The build draws them for ordinary and double-density screens; other
// ratios are drawn from the sources at each call.

// A picture drawn from NAME.svg, or from NAME.svg at N x N for "NAME-N".
QImage DesignImage(const QString &name, qreal ratio = 1);
QPixmap DesignPicture(const QString &name, qreal ratio = 1);
// A picture that is only ever drawn stretched, as the window's background is: between the
// densities the build draws, the finer of them, which the stretch scales with everything else
// (drawing the forest from its source takes a large part of a second at start-up).
QImage DesignStretchSource(const QString &name, qreal ratio = 1);
BulbSheets DesignBulbSheets(qreal ratio = 1);
// The window's icon at its two sizes, 32 x 32 and 16 x 16.
QIcon DesignWindowIcon(qreal ratio = 1);

// True for the ratios the build draws the pictures at.
bool IsBuiltRatio(qreal ratio);

// Every picture the window shows, at a device pixel ratio, each at the logical size the window
// uses it, with the surface the window paints its background from: the background stretched to
// the work area, on a surface that covers the client area too. Images only, so that another
// thread can make them while the engine starts.
struct WindowPictures
{
    qreal ratio = 1;
    QImage editCard;
    QList<QImage> cards;
    BulbSheets bulbs;
    // The light controls' pictures by name.
    QHash<QString, QImage> controls;
    QImage surface;
};

WindowPictures LoadWindowPictures(qreal ratio, QSize workArea, QSize client);
// Gives every control of the window its pictures, and every persistent image its size.
void ApplyWindowPictures(FormMain &window, const WindowPictures &pictures);

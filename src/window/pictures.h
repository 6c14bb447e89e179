#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The design pictures, drawn from the SVG sources in the program's resources at the exact
// size the window uses them.
QImage RenderPictureImage(const QString &name, QSize size);
QPixmap RenderPicture(const QString &name, QSize size);

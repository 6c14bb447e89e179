#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The design pictures, drawn from their SVG sources at build time at the exact size the window
// uses them.
QImage DesignImage(const QString &name);
QPixmap DesignPicture(const QString &name);

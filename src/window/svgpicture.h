#pragma once

#include <QImage>
#include <QString>

// Draws an SVG picture at a device pixel ratio: its logical size is `size`, or the SVG's own
// view box when `size` is empty. A null image when the source cannot be drawn.
QImage DrawSvgPicture(const QString &source, qreal ratio, QSize size = QSize());

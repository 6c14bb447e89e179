#pragma once

#include <QPixmap>

// A card's design with the sign of a card the sites file lacks: a red disc with a white bar
// and dot in its top right corner, small enough to leave the design recognisable.
QPixmap UnsavedCardPicture(const QPixmap &design);

#pragma once

#include <QString>

// The card designs, numbered from 1.
inline constexpr int CardDesigns = 10;

// One card: a link to a page, lying on the main window as one of the card designs.
struct SiteCard
{
    qint16 PictureIndex = 0; // the design, 1 to CardDesigns
    QString Url;
    QString Title;
    qint16 Left = 0; // top-left corner, window pixels
    qint16 Top = 0;

    bool operator==(const SiteCard &) const = default;
};

// The file counts cards in 16 bits, and a control array numbers its elements the same way.
inline constexpr qint16 MaxCardCount = 32767;

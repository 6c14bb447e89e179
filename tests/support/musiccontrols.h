#pragma once

#include "music/musicbox.h"
#include "widgets/lightcontrol.h"

#include <QStringList>
#include <QTimer>

#include <memory>

// The controls a music box drives, standing alone, with the status bar texts it sets.
struct MusicControls
{
    MusicControls();
    std::unique_ptr<MusicBox> makeBox(MusicBox::Seams seams, const QString &folder);
    bool switchShowsOn() const { return radio.picture().cacheKey() == on.picture().cacheKey(); }

    ImageControl radio{"ImgRadio", QRect(2, 2, 32, 32), true};
    ImageControl off{"ImgSound(0)", QRect(0, 0, 32, 32)};
    ImageControl on{"ImgSound(1)", QRect(0, 0, 32, 32)};
    QTimer timer;
    QStringList statusBar;
};

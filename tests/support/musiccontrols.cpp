/*
 * Builds stand-alone controls for a music box: a black off picture, a white on picture and a
 * three-second timer, plus a box whose status texts are appended to statusBar.
 */
#include "musiccontrols.h"

MusicControls::MusicControls()
{
    QPixmap offPicture(32, 32), onPicture(32, 32);
    offPicture.fill(Qt::black);
    onPicture.fill(Qt::white);
    off.setPicture(offPicture);
    on.setPicture(onPicture);
    timer.setInterval(3000);
}

std::unique_ptr<MusicBox> MusicControls::makeBox(MusicBox::Seams seams, const QString &folder)
{
    return std::make_unique<MusicBox>(seams, MusicBox::Controls{radio, {&off, &on}, timer},
                                      [this](const QString &text) { statusBar << text; }, folder);
}

#pragma once

#include "cards/sitecard.h"

#include <QObject>

#include <array>

class AccessibleItem;
class CardChooser;
class FocusRing;
class ImageControl;
class ItemCursor;
class PictureBox;

// The card chooser for assistive technology and the keyboard: the panel is the dialog "Pick a
// card style" and each design a button named for what it shows. While the chooser waits the
// keyboard is on a design, shown by a focus ring: Left and Right, Tab and Shift+Tab move along
// the designs, Up and Down to the other row, Enter picks the design as a click does; Esc
// cancels, as it does for the chooser anyway.
class ChooserItems : public QObject
{
    Q_OBJECT
public:
    ChooserItems(PictureBox &PicEditCard, const std::array<ImageControl *, CardDesigns> &ImgCardOrig,
                 CardChooser &chooser, FocusRing &ring, QObject *parent = nullptr);

    // What design 1 to CardDesigns shows.
    static QString DesignName(qint16 design);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PictureBox &m_panel;
    AccessibleItem *m_designs;
    ItemCursor *m_cursor;
    // Designs in one row of the panel.
    qsizetype m_perRow;
};

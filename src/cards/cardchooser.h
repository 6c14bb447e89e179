#pragma once

#include "cards/sitecard.h"
#include "cards/windowcontrol.h"

#include <QList>
#include <QObject>

#include <array>
#include <functional>

class ImageControl;
class PictureBox;
class QEventLoop;

// The modal chooser of a new card's design: the panel PicEditCard with the designs
// ImgCardOrig(1) to ImgCardOrig(10), alone enabled while it waits for a click on a design or
// for Esc.
class CardChooser : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        PictureBox &PicEditCard;
        const std::array<ImageControl *, CardDesigns> &ImgCardOrig;
        // Every control of the window, every element of every control array included, in the
        // window's own fixed order, as they are at the moment of the call.
        std::function<QList<WindowControl>()> allControls;
        // Centres the panel in the window.
        std::function<void()> centerPanel;
    };

    // ChosenCard while the chooser waits.
    static constexpr qint16 Waiting = -1;

    explicit CardChooser(Controls controls, QObject *parent = nullptr);

    // Shows the chooser and waits, every other control disabled, for a design: 1 to
    // CardDesigns, or 0 when the choice was cancelled or the program is ending.
    qint16 GetCardPicture();
    void DisableAllControls();
    void RestoreAllControls();

    // A click on ImgCardOrig(design).
    void CardOrigClicked(qint16 design);
    // Esc at the main window, or the window closing: a choice still awaited is cancelled.
    void Cancel();

    bool ChooserOpen() const { return m_open; }
    qint16 ChosenCard() const { return m_chosen; }

signals:
    // The chooser is shown, its panel holding the keyboard, and waits.
    void opened();
    // The chooser has closed, a design chosen or not, and the controls are as they were.
    void closed();

private:
    void finish(qint16 design);

    Controls m_controls;
    bool m_open = false;
    qint16 m_chosen = 0;
    // One entry per control, in the order of allControls().
    QList<bool> m_savedStates;
    QEventLoop *m_wait = nullptr;
};

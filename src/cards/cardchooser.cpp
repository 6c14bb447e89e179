#include "cards/cardchooser.h"

#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

CardChooser::CardChooser(Controls controls, QObject *parent) : QObject(parent), m_controls(std::move(controls))
{
}

qint16 CardChooser::GetCardPicture()
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    DisableAllControls();
    m_controls.centerPanel();
    m_controls.PicEditCard.setEnabled(true);
    for (ImageControl *design : m_controls.ImgCardOrig)
        design->setEnabled(true);
    m_controls.PicEditCard.show();
    m_controls.PicEditCard.raise();
    // With the address box disabled, keys go to the panel and Esc reaches the window from there.
    m_controls.PicEditCard.setFocus();

    m_open = true;
    m_chosen = Waiting;
    emit opened();
    // Sleeps until a design is clicked or the choice is cancelled. It also returns when the
    // program is asked to end, with no choice made.
    QEventLoop wait;
    m_wait = &wait;
    wait.exec();
    m_wait = nullptr;
    if (m_chosen == Waiting)
        m_chosen = 0;

    m_open = false;
    m_controls.PicEditCard.hide();
    RestoreAllControls();
    // The focus goes back where it was, as after any modal dialog.
    if (focus && focus->isEnabled())
        focus->setFocus();
    emit closed();
    return m_chosen;
}

void CardChooser::DisableAllControls()
{
    const QList<WindowControl> controls = m_controls.allControls();
    m_savedStates.clear();
    m_savedStates.reserve(controls.size());
    for (const WindowControl &control : controls) {
        m_savedStates.append(IsControlEnabled(control));
        SetControlEnabled(control, false);
    }
}

void CardChooser::RestoreAllControls()
{
    const QList<WindowControl> controls = m_controls.allControls();
    // A control that came after the states were saved has none to get back.
    for (qsizetype k = 0; k < controls.size() && k < m_savedStates.size(); ++k)
        SetControlEnabled(controls[k], m_savedStates[k]);
}

void CardChooser::CardOrigClicked(qint16 design)
{
    finish(design);
}

void CardChooser::Cancel()
{
    if (m_open)
        finish(0);
}

void CardChooser::finish(qint16 design)
{
    m_chosen = design;
    if (m_wait)
        m_wait->quit();
}

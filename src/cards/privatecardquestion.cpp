/*
 * Builds the question asked before a card of a private page is kept: a styled panel with a
 * heading, an explanation and two buttons. Ask shows it without blocking and runs the caller's
 * function only when the dialog is accepted. The dialog deletes itself once it closes.
 */
#include "cards/privatecardquestion.h"

#include "widgets/festivebutton.h"
#include "widgets/festivepanel.h"
#include "widgets/focusmark.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

PrivateCardQuestion::PrivateCardQuestion(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrivateCardQuestion"));
    setWindowTitle(Question);
    setAttribute(Qt::WA_DeleteOnClose);
    FestivePanel *panel = FestivePanel::fill(*this);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(FestivePanel::heading(Question));
    QLabel *body = FestivePanel::paragraph(
        tr("The card keeps the page's address and title in the sites file, after the private window is gone."));
    setAccessibleDescription(body->text());
    layout->addWidget(body);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(new FestiveButton(tr("Keep a card")), QDialogButtonBox::AcceptRole);
    // Enter by chance keeps nothing of a private page.
    auto *dontKeep = new FestiveButton(tr("Don't keep"));
    dontKeep->setChief(true);
    buttons->addButton(dontKeep, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    panel->dress();
    new FocusMark(*panel);
    // Default and focus are set last, once the panel is dressed and the focus mark made, so that
    // Enter and the first focus both land on Don't keep.
    dontKeep->setDefault(true);
    dontKeep->setFocus(Qt::OtherFocusReason);
}

void PrivateCardQuestion::Ask(QWidget &window, std::function<void()> kept)
{
    auto *question = new PrivateCardQuestion(&window);
    // window is the connection's context, so kept is dropped if the window goes first; the dialog,
    // a child of window, goes with it.
    connect(question, &QDialog::accepted, &window, std::move(kept));
    question->open();
}

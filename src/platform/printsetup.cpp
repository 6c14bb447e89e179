/*
 * Opens Qt's print dialog without waiting on it and hands whether the user accepted to done.
 */
#include "platform/printsetup.h"

#include "widgets/festivelook.h"
#include "widgets/focusmark.h"

#include <QPrintDialog>

void PrintDialogSetup::ask(QPrinter &printer, QWidget *parent, std::function<void(bool accepted)> done)
{
    auto *dialog = new QPrintDialog(&printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    FestiveLook::Dress(*dialog);
    new FocusMark(*dialog);
    // The dialog deletes itself once closed, and done, moved into the lambda, runs when it
    // finishes.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
    dialog->open();
}

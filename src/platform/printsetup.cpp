#include "platform/printsetup.h"

#include "widgets/festivelook.h"
#include "widgets/focusmark.h"

void PrintDialogSetup::ask(QPrinter &printer, QWidget *parent, std::function<void(bool accepted)> done)
{
    auto *dialog = new QPrintDialog(&printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    // Left open, it does not keep the program from ending with its window (Ctrl+Q).
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    FestiveLook::Dress(*dialog);
    new FocusMark(*dialog);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
    m_dialog = dialog;
    dialog->show();
}

void PrintDialogSetup::close()
{
    delete m_dialog;
}

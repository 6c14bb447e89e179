/*
 * Shows modal message boxes under the program's title, with a single festive OK button, and blocks
 * until the box is closed.
 */
#include "platform/widgetmessagebox.h"

#include "platform/appnames.h"
#include "widgets/festivebutton.h"
#include "widgets/festivelook.h"
#include "widgets/focusmark.h"

#include <QMessageBox>

namespace {

// The box starts with no standard buttons. Its only button, OK, takes the accept role and is the
// default, so Enter closes the box just as a click does.
void tell(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, AppTitle, text, QMessageBox::NoButton);
    auto *ok = new FestiveButton(QMessageBox::tr("OK"));
    ok->setChief(true);
    box.addButton(ok, QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    FestiveLook::Dress(box);
    new FocusMark(box);
    box.exec();
}

} // namespace

void WidgetMessageBox::information(const QString &text)
{
    tell(QMessageBox::Information, text);
}

void WidgetMessageBox::critical(const QString &text)
{
    tell(QMessageBox::Critical, text);
}

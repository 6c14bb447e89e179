#include "platform/widgetmessagebox.h"

#include "platform/appnames.h"

#include <QMessageBox>

void WidgetMessageBox::information(const QString &text)
{
    QMessageBox::information(nullptr, AppTitle, text);
}

void WidgetMessageBox::critical(const QString &text)
{
    QMessageBox::critical(nullptr, AppTitle, text);
}

/*
 * Declares the widget-based message box for the program's MessageBox interface.
 */
#pragma once

#include "platform/messagebox.h"

class WidgetMessageBox : public MessageBox
{
public:
    void information(const QString &text) override;
    void critical(const QString &text) override;
};

#pragma once

#include <QPointer>
#include <QPrintDialog>

#include <functional>

class QPrinter;
class QWidget;

// Asks the user how and where to print: the print dialog.
class PrintSetup
{
public:
    virtual ~PrintSetup() = default;
    // Sets up printer from the user's choices; done tells whether to print. printer must live
    // until then.
    virtual void ask(QPrinter &printer, QWidget *parent, std::function<void(bool accepted)> done) = 0;
    // Closes a dialog still open, without an answer.
    virtual void close() {}
};

// The print dialog of Qt, beside the window rather than over it: the other browser windows, the
// window list and the keys of the window stay the user's while it is open. Esc closes it.
class PrintDialogSetup : public PrintSetup
{
public:
    void ask(QPrinter &printer, QWidget *parent, std::function<void(bool accepted)> done) override;
    void close() override;

private:
    QPointer<QPrintDialog> m_dialog;
};

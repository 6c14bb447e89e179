#pragma once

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
};

// The print dialog of Qt, shown without holding up the rest of the program.
class PrintDialogSetup : public PrintSetup
{
public:
    void ask(QPrinter &printer, QWidget *parent, std::function<void(bool accepted)> done) override;
};

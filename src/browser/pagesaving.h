#pragma once

#include "platform/browsercontrol.h"

#include <QObject>

#include <memory>

class BrowserWindowSet;
class PrintSetup;
class QPrinter;
class StatusBar;
class WindowKeys;

// Printing a page, and saving it as a PDF document or as HTML with its resources into the
// download folder under its title. Each tells in the status bar how it went.
class PageSaving : public QObject
{
    Q_OBJECT
public:
    PageSaving(BrowserWindowSet &windows, PrintSetup &setup, QWidget &window, StatusBar &statusBar,
               QObject *parent = nullptr);
    ~PageSaving() override;

    // Ctrl+P, Ctrl+S and Ctrl+Shift+S for the current page.
    void bindKeys(WindowKeys &keys);
    // Asks how to print a page, then prints it: the current window's, or the one that asked to
    // be printed. One page is printed at a time.
    void print(BrowserControl *browser);
    void printCurrent();
    void saveCurrentAsPdf();
    void saveCurrentPage();

private:
    void save(BrowserControl *browser, BrowserControl::SaveFormat format, const QString &suffix);

    BrowserWindowSet &m_windows;
    PrintSetup &m_setup;
    QWidget &m_window;
    StatusBar &m_statusBar;
    std::unique_ptr<QPrinter> m_printer;
};

// The name a page is saved under: its title made fit for a file name of at most maxBytes, with
// suffix.
QString SavedPageName(const QString &title, const QString &suffix, int maxBytes);

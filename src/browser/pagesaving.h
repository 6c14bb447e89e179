#pragma once

#include "browser/printrequests.h"
#include "platform/browsercontrol.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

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
    // Takes a new window's requests to be printed.
    void watch(BrowserControl *browser);
    // Asks how to print the current page, then prints it. One page is printed at a time.
    void printCurrent();
    // A page asks to be printed: asked as the user's Ctrl+P is, once its window is shown and
    // unless it keeps asking (PrintRequests).
    void pageAsksToPrint(BrowserControl *browser);
    void saveCurrentAsPdf();
    void saveCurrentPage();

private:
    void print(BrowserControl *browser, bool byPage);
    void windowShown();
    void save(BrowserControl *browser, BrowserControl::SaveFormat format, const QString &suffix);

    BrowserWindowSet &m_windows;
    PrintSetup &m_setup;
    QWidget &m_window;
    StatusBar &m_statusBar;
    std::unique_ptr<QPrinter> m_printer;
    PrintRequests m_requests;
    QElapsedTimer m_clock;
    // Pages of hidden windows that asked to be printed.
    QList<QPointer<BrowserControl>> m_waiting;
};

// The name a page is saved under: its title made fit for a file name of at most maxBytes, with
// suffix.
QString SavedPageName(const QString &title, const QString &suffix, int maxBytes);

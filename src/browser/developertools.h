#pragma once

#include <QObject>

class BrowserWindowSet;
class WindowKeys;

// The developer's tools for the current page: the engine's inspector in a window of its own, and
// the page's source in a new browser window.
class DeveloperTools : public QObject
{
    Q_OBJECT
public:
    explicit DeveloperTools(BrowserWindowSet &windows, QObject *parent = nullptr);

    // F12 and Ctrl+Shift+I inspect the current page, Ctrl+U shows its source.
    void bindKeys(WindowKeys &keys);
    void InspectCurrent();
    // Made as a page's new window is, on the view-source: address of the current page.
    void ShowSourceOfCurrent();

private:
    BrowserWindowSet &m_windows;
};

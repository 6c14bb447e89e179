#include "fakebrowser.h"

#include <QWidget>

BrowserControl *FakeBrowserEngine::createBrowser(QWidget *parent)
{
    if (available == 0)
        return nullptr;
    if (available > 0)
        --available;
    auto *browser = new FakeBrowser(parent);
    created << browser;
    if (onCreated)
        onCreated(browser);
    return browser;
}

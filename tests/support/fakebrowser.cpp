/*
 * Hands out fake browsers while the available count allows, recording each with its profile and
 * passing it to onCreated.
 */
#include "fakebrowser.h"

#include <QWidget>

BrowserControl *FakeBrowserEngine::createBrowser(QWidget *parent, Profile profile)
{
    if (available == 0)
        return nullptr;
    if (available > 0)
        --available;
    auto *browser = new FakeBrowser(parent);
    created << browser;
    profiles << profile;
    if (onCreated)
        onCreated(browser);
    return browser;
}

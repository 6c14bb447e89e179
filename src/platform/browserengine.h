#pragma once

#include <QString>

#include <functional>

class BrowserControl;
class ClearableData;
class ContentBlocker;
class QWidget;

// A notification a page shows.
struct PageNotification
{
    QString origin;
    QString title;
    QString message;
};

// Makes browser instances. Creation can fail (no engine, or no more instances to be had);
// the caller then gets nullptr and nothing has changed.
class BrowserEngine
{
public:
    virtual ~BrowserEngine() = default;
    virtual BrowserControl *createBrowser(QWidget *parent) = 0;
    // What the engine keeps of the user's browsing: visited links, cookies, cached files.
    virtual ClearableData &storedData() = 0;
    // Where the notifications of pages allowed to show them go.
    virtual void setNotificationPresenter(std::function<void(const PageNotification &)> presenter) = 0;
    // What decides which requests of the pages are blocked; before the first instance.
    virtual void setContentBlocker(ContentBlocker &) {}
};

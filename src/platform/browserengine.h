#pragma once

class BrowserControl;
class QWidget;

// Makes browser instances. Creation can fail (no engine, or no more instances to be had);
// the caller then gets nullptr and nothing has changed.
class BrowserEngine
{
public:
    virtual ~BrowserEngine() = default;
    virtual BrowserControl *createBrowser(QWidget *parent) = 0;
};

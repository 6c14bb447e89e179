#pragma once

#include <QObject>

class BrowserPage;
class NavigationEvents;
class PageView;
class QWebEngineNewWindowRequest;
class WebEngine;
struct NavigationRequest;

// Windows a page asks for: a link with a target, window.open, a form with a target, or a link
// the user opens from the page's menu. The program's new browser instance adopts the engine's
// new page on its first navigation.
class NewWindows : public QObject
{
    Q_OBJECT
public:
    NewWindows(WebEngine &engine, BrowserPage &page, PageView &view, NavigationEvents &navigation,
               QObject *parent);

    // True when request is the first navigation of a new window and took the page its opener
    // asked for.
    bool adopt(const NavigationRequest &request);

signals:
    void NewWindow(const NavigationRequest &request, bool *processed);
    void StatusTextChange(const QString &text);

private:
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);

    WebEngine &m_engine;
    BrowserPage &m_page;
    PageView &m_view;
    NavigationEvents &m_navigation;
};

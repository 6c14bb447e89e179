#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class BrowserControl;
class ContentBlocker;
class QMenu;
class QWebEnginePage;

// Blocking as one page sees it: the style sheet that hides its site's elements, put in the
// program's own script world before each of its documents is made, the count of its blocked
// requests once it has loaded, and the user's switch for its site in its menu.
class PageBlocking : public QObject
{
    Q_OBJECT
public:
    PageBlocking(QWebEnginePage *page, ContentBlocker &blocker, BrowserControl &browser);

    void addToMenu(QMenu *menu);

private:
    void prepareFor(const QUrl &url);

    QWebEnginePage *m_page;
    ContentBlocker &m_blocker;
    BrowserControl &m_browser;
    // The page whose sheet the page's script holds.
    QString m_sheetFor;
};

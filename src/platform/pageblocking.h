#pragma once

#include "platform/standinpages.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class BrowserControl;
class ContentBlocker;
class QMenu;
class QWebEnginePage;

// Blocking as one page sees it: the style sheet that hides its site's elements, put in the
// program's own script world before each of its documents is made, the count of its blocked
// requests once it has loaded, the user's switch for its site in its menu, and the program's
// own page in place of a page that a filter stopped, which tells what stopped it and lets the
// user go on to it all the same.
class PageBlocking : public QObject, public StandInPages
{
    Q_OBJECT
public:
    PageBlocking(QWebEnginePage *page, ContentBlocker &blocker, BrowserControl &browser);

    void addToMenu(QMenu *menu);

    std::optional<QUrl> addressShownAt(const QUrl &url) const override;
    bool takePageArriving() override { return std::exchange(m_pageComing, false); }
    // The user's choice on a page of a stopped page, taken only from the page that asks it.
    void onProgramLink(const QUrl &link);

signals:
    // The user goes on to the stopped page.
    void proceed(const QUrl &url);
    // The user turned back from the page.
    void turnBack();

private:
    void prepareFor(const QUrl &url);
    void showStopped(const QUrl &url);

    QWebEnginePage *m_page;
    ContentBlocker &m_blocker;
    BrowserControl &m_browser;
    // The page whose sheet the page's script holds.
    QString m_sheetFor;
    // The stopped pages told of, by the secrets of their links: no other page can make them.
    QHash<QString, QUrl> m_stopped;
    bool m_pageComing = false;
};

#pragma once

#include "platform/pagelifecycle.h"

#include <QObject>
#include <QUrl>

class QWebEnginePage;

// A hidden page's sleep: frozen, or discarded with its renderer and loaded again on waking.
// Until a discarded page is back where it was, what the engine reports of it is no news: the
// other parts of a browser instance ask quiet() before they tell anything.
class PageSleep : public QObject
{
    Q_OBJECT
public:
    PageSleep(QWebEnginePage &page, QObject *parent);

    PageLifecycle lifecycle() const;
    // Puts the page as far towards state as the engine allows; the caller has made sure that
    // nothing needs it awake.
    void sleep(PageLifecycle state);
    bool mayDiscard() const;
    // Asleep, or loading again after a discard.
    bool quiet() const;
    // Loading again after a discard, until that load has ended.
    bool waking() const { return m_quietWake; }
    // Shown again.
    void wake();
    // A navigation reached the page: a frozen one that a page of another window sends elsewhere
    // wakes for it.
    void navigationStarted();
    // The user sends the page elsewhere: the load that follows is theirs, not the wake's.
    void userLoads();
    // True when the load that ended was the wake's own, which is then no one else's news.
    bool takeLoadFinished();
    // True when the end of a renderer is the sleep's own business and no one else's news.
    bool takeRendererEnd();

signals:
    void TitleChange(const QString &text);
    void AddressChange(const QString &url, bool startedByUser);
    // A page of another window turned to this sleeping page.
    void Woke();
    // The page is back where it was, a frozen one at once, a discarded one once loaded again;
    // what it can go back or forward to may have changed.
    void wakeEnded();

private:
    void endQuietWake();

    QWebEnginePage &m_page;
    // A discarded page loads again on waking; until it has, nothing of that load is reported.
    bool m_quietWake = false;
    // The renderer it woke into ended: the quiet load is done once more.
    bool m_wakeAgain = false;
    // Discarded, the page's renderer ends, and may tell so only once the page has woken.
    bool m_formerRendererEnding = false;
    // What the page showed when it was discarded.
    QString m_sleptTitle;
    QUrl m_sleptUrl;
};

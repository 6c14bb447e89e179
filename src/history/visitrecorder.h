#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class BrowserControl;
class BrowserWindowSet;
class HistoryThread;
struct NavigationRequest;

// Every page that arrives in a window is a visit, its title added when the page tells it.
// A page a window brings back is no new visit, nor is any page of a private window.
class VisitRecorder : public QObject
{
    Q_OBJECT
public:
    VisitRecorder(BrowserWindowSet &windows, HistoryThread &history, QObject *parent = nullptr);

    // The current window's next page comes from the address box: a typed visit.
    void addressEntered();
    // A window's page arrived; one brought back is no new visit.
    void pageLoaded(qint16 index, const QString &url, bool resumed);

    // Pages of these schemes are the user's; the rest (about:, data:, the engine's own) are not
    // kept.
    static bool IsKept(const QString &url);

private:
    void watch(qint16 index, BrowserControl *browser);
    void navigationStarted(qint16 index, const NavigationRequest &request);
    void titleChanged(qint16 index, const QString &title);

    BrowserWindowSet &m_windows;
    HistoryThread &m_history;
    // Per window: the page last recorded and the title reported since its navigation started.
    QHash<qint16, QString> m_pages;
    QHash<qint16, QString> m_titles;
    QSet<qint16> m_typed;
};

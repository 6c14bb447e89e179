#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWebEnginePage;
class WebEngine;

// Asks a page's renderer for a sign of life when the user gives a command, and ends the
// renderer when none comes in time: a page whose script never yields would otherwise hold its
// window, and every window sharing its renderer, for good. The engine reports the end as it
// reports a crash.
class RendererWatch : public QObject
{
    Q_OBJECT
public:
    // How long a renderer may take to answer before it counts as stuck.
    static constexpr int AnswerTimeoutMs = 2000;

    RendererWatch(QWebEnginePage &page, WebEngine &engine, QObject *parent);

    // Starts a check unless one is under way. retry is what the user asked for, to be done again
    // once the renderer has been ended; the latest command replaces an earlier one.
    void check(std::function<void()> retry);
    // The renderer showed a sign of life on its own.
    void cancel();
    // After the renderer has ended: what to do again when this watch ended it, else nothing.
    std::function<void()> takeRetry();
    // A renderer that waits for the user (the page's dialog is open) is not stuck meanwhile.
    void setPaused(bool paused);

private:
    void timedOut();

    QWebEnginePage &m_page;
    WebEngine &m_engine;
    QTimer m_timer;
    qint64 m_pid = 0;
    // The check waited for; 0 when none is.
    quint64 m_check = 0;
    quint64 m_lastCheck = 0;
    bool m_paused = false;
    std::function<void()> m_retry;
    bool m_ended = false;
};

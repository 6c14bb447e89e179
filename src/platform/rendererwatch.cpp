#include "platform/rendererwatch.h"

#include "platform/webengine.h"

#include <QPointer>
#include <QWebEnginePage>

#include <utility>

RendererWatch::RendererWatch(QWebEnginePage &page, WebEngine &engine, QObject *parent)
    : QObject(parent), m_page(page), m_engine(engine)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(AnswerTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &RendererWatch::timedOut);
}

void RendererWatch::check(std::function<void()> retry)
{
    m_retry = std::move(retry);
    if (m_check != 0)
        return;
    m_ended = false;
    m_pid = m_page.renderProcessPid();
    if (m_pid <= 0) {
        m_retry = nullptr;
        return;
    }
    const quint64 check = m_check = ++m_lastCheck;
    // Any script needs the renderer's main thread, which a script that never yields keeps.
    m_page.runJavaScript(QStringLiteral("1"), 0, [watch = QPointer<RendererWatch>(this), check](const QVariant &result) {
        // The engine hands back an empty result for a script that never ran.
        if (watch && result.isValid() && watch->m_check == check)
            watch->cancel();
    });
    if (!m_paused)
        m_timer.start();
}

void RendererWatch::cancel()
{
    m_check = 0;
    m_timer.stop();
    m_retry = nullptr;
}

std::function<void()> RendererWatch::takeRetry()
{
    if (!m_ended)
        return nullptr;
    m_ended = false;
    return std::exchange(m_retry, nullptr);
}

void RendererWatch::setPaused(bool paused)
{
    m_paused = paused;
    if (m_check == 0)
        return;
    if (paused)
        m_timer.stop();
    else
        m_timer.start();
}

void RendererWatch::timedOut()
{

    m_check = 0;
    // A page that has moved to another renderer meanwhile left the silent one behind.
    if (m_page.renderProcessPid() != m_pid) {
        m_retry = nullptr;
        return;
    }
    m_ended = true;
    m_engine.endRenderer(m_pid);
}

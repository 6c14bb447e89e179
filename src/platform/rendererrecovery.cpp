/*
 * Handles the end of a page's renderer process. Every end is logged. For an awake page, it closes
 * the page's dialogs, cancels the watch, stops loading and reports the end. When the program ended
 * the renderer for not answering, the watch's kept command, or else a reload, is done again,
 * either after the current load or on the next event-loop turn.
 */
#include "platform/rendererrecovery.h"

#include "platform/pagedialogs.h"
#include "platform/pagesignin.h"
#include "platform/pagesleep.h"
#include "platform/rendererwatch.h"
#include "platform/webengine.h"

#include <QTimer>

RendererRecovery::RendererRecovery(WebEngine &engine, QWebEnginePage &page, PageSleep &sleep, RendererWatch &watch,
                                   PageDialogs &dialogs, PageSignIn &signIn, QObject *parent)
    : QObject(parent), m_engine(engine), m_page(page), m_sleep(sleep), m_watch(watch), m_dialogs(dialogs),
      m_signIn(signIn)
{
    // A new load clears the last interruption and notes the renderer that now serves the page.
    connect(&m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_interruption = Interruption::None;
        noteRenderer();
    });
    connect(&m_page, &QWebEnginePage::renderProcessTerminated, this, &RendererRecovery::onRenderProcessTerminated);
}

void RendererRecovery::noteRenderer()
{
    // A pid of 0 or less, meaning no renderer or one already gone, keeps the pid noted last.
    if (const qint64 pid = m_page.renderProcessPid(); pid > 0)
        m_rendererPid = pid;
}

void RendererRecovery::stopped()
{
    m_interruption = Interruption::Stopped;
    noteRenderer();
}

void RendererRecovery::loadsEnded()
{
    // std::exchange clears the pending action before it runs, so it runs once even if it starts
    // and ends another load.
    if (m_afterLoad)
        std::exchange(m_afterLoad, nullptr)();
}

namespace {

RendererEnd::Status endStatus(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return RendererEnd::Status::Normal;
    case QWebEnginePage::AbnormalTerminationStatus:
        return RendererEnd::Status::Abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
        return RendererEnd::Status::Crashed;
    case QWebEnginePage::KilledTerminationStatus:
        return RendererEnd::Status::Killed;
    }
    return RendererEnd::Status::Crashed;
}

const char *statusName(RendererEnd::Status status)
{
    switch (status) {
    case RendererEnd::Status::Normal:
        return "ended normally";
    case RendererEnd::Status::Abnormal:
        return "ended with an error";
    case RendererEnd::Status::Crashed:
        return "crashed";
    case RendererEnd::Status::Killed:
        return "was killed";
    }
    return "ended";
}

} // namespace

void RendererRecovery::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    // The pid is taken and cleared at once, so a later end matches this process only if it is
    // noted again.
    const qint64 pid = m_rendererPid;
    m_rendererPid = 0;
    const bool asleep = m_sleep.takeRendererEnd();
    // Only an awake page's end can count as unanswered, and the engine tells whether it ended this
    // pid itself.
    const RendererEnd end{endStatus(status), exitCode, !asleep && m_engine.endedRenderer(pid)};
    qWarning("The renderer of a page (process %lld) %s, exit code %d%s.", pid, statusName(end.status), exitCode,
             asleep ? ", while the page slept" : end.unanswered ? ", ended because it did not answer" : "");
    if (asleep)
        return;
    m_interruption = Interruption::Crashed;
    m_dialogs.close();
    m_signIn.pageLeft();
    std::function<void()> again = m_watch.takeRetry();
    m_watch.cancel();
    m_page.QWebEnginePage::triggerAction(QWebEnginePage::Stop);
    emit navigationsCut();
    emit rendererEnded(end);
    if (!end.unanswered)
        return;
    if (!again)
        again = [this] { m_page.triggerAction(QWebEnginePage::Reload); };
    // The load that was under way still ends first.
    if (m_page.isLoading())
        m_afterLoad = again;
    else
        QTimer::singleShot(0, this, again);
}

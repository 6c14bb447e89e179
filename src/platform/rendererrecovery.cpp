#include "platform/rendererrecovery.h"

#include "platform/pagedialogs.h"
#include "platform/pagesignin.h"
#include "platform/pagesleep.h"
#include "platform/rendererwatch.h"
#include "platform/webengine.h"

#include <QTimer>
#include <QWebEnginePage>

RendererRecovery::RendererRecovery(WebEngine &engine, QWebEnginePage &page, PageSleep &sleep, RendererWatch &watch,
                                   PageDialogs &dialogs, PageSignIn &signIn, QObject *parent)
    : QObject(parent), m_engine(engine), m_page(page), m_sleep(sleep), m_watch(watch), m_dialogs(dialogs),
      m_signIn(signIn)
{
    connect(&m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_interruption = Interruption::None;
        noteRenderer();
    });
    connect(&m_page, &QWebEnginePage::renderProcessTerminated, this, &RendererRecovery::onRenderProcessTerminated);
}

void RendererRecovery::noteRenderer()
{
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
    if (m_afterLoad)
        std::exchange(m_afterLoad, nullptr)();
}

void RendererRecovery::onRenderProcessTerminated()
{
    if (m_sleep.takeRendererEnd())
        return;
    const bool ended = m_engine.endedRenderer(m_rendererPid);
    m_rendererPid = 0;
    m_interruption = Interruption::Crashed;
    m_dialogs.close();
    m_signIn.pageLeft();
    std::function<void()> again = m_watch.takeRetry();
    m_watch.cancel();
    m_page.QWebEnginePage::triggerAction(QWebEnginePage::Stop);
    emit navigationsCut();
    if (!ended) {
        emit StatusTextChange(tr("The page stopped working. Reload it or go to another page."));
        return;
    }
    emit StatusTextChange(tr("The page did not respond, so it was stopped."));
    if (!again)
        again = [this] { m_page.triggerAction(QWebEnginePage::Reload); };
    // The load that was under way still ends first.
    if (m_page.isLoading())
        m_afterLoad = again;
    else
        QTimer::singleShot(0, this, again);
}

#pragma once

#include "platform/rendererend.h"

#include <QObject>
#include <QWebEnginePage>

#include <functional>

class PageDialogs;
class PageSignIn;
class PageSleep;
class RendererWatch;
class WebEngine;

// A renderer that crashed or was killed leaves nothing to load into: whatever was still coming
// is cancelled, and the next navigation starts a new renderer. One that the program ended because
// it did not answer is recovered at once: the window that asked does again what the user asked,
// and any other window that shared the renderer loads its page again. Every end is logged with
// its cause, the ends of a sleeping page's renderer too, so that none passes unseen.
class RendererRecovery : public QObject
{
    Q_OBJECT
public:
    // Why the current load ended before its page arrived, if it did.
    enum class Interruption { None, Stopped, Crashed };

    RendererRecovery(WebEngine &engine, QWebEnginePage &page, PageSleep &sleep, RendererWatch &watch,
                     PageDialogs &dialogs, PageSignIn &signIn, QObject *parent);

    Interruption interruption() const { return m_interruption; }
    // The engine tells the renderer's process only when asked, and no longer once it has gone: it
    // is noted whenever the page shows activity, to tell later whether the program ended it.
    void noteRenderer();
    // The user stopped the load.
    void stopped();
    // Nothing loads any more: what the end of a renderer left to do again is done now.
    void loadsEnded();

signals:
    // Every navigation under way is over.
    void navigationsCut();
    // The page's renderer ended while the page was awake.
    void rendererEnded(const RendererEnd &end);

private:
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    WebEngine &m_engine;
    QWebEnginePage &m_page;
    PageSleep &m_sleep;
    RendererWatch &m_watch;
    PageDialogs &m_dialogs;
    PageSignIn &m_signIn;
    Interruption m_interruption = Interruption::None;
    qint64 m_rendererPid = 0;
    // To be done once the load that an ended renderer left behind has ended.
    std::function<void()> m_afterLoad;
};

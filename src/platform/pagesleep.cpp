#include "platform/pagesleep.h"

#include "platform/displayaddress.h"

#include <QTimer>
#include <QWebEnginePage>

PageSleep::PageSleep(QWebEnginePage &page, QObject *parent) : QObject(parent), m_page(page) {}

PageLifecycle PageSleep::lifecycle() const
{
    switch (m_page.lifecycleState()) {
    case QWebEnginePage::LifecycleState::Active:
        break;
    case QWebEnginePage::LifecycleState::Frozen:
        return PageLifecycle::Frozen;
    case QWebEnginePage::LifecycleState::Discarded:
        return PageLifecycle::Discarded;
    }
    return PageLifecycle::Active;
}

// Frozen first: the engine tells whether a page can be discarded (no form it used, no page of
// another window that holds it) only once it is no longer active.
void PageSleep::sleep(PageLifecycle state)
{
    if (m_page.lifecycleState() == QWebEnginePage::LifecycleState::Active)
        m_page.setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    if (state == PageLifecycle::Discarded && m_page.lifecycleState() == QWebEnginePage::LifecycleState::Frozen
        && mayDiscard()) {
        m_sleptTitle = m_page.title();
        m_sleptUrl = m_page.url();
        m_formerRendererEnding = true;
        m_page.setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    }
}

bool PageSleep::mayDiscard() const
{
    return m_page.lifecycleState() == QWebEnginePage::LifecycleState::Active
        || m_page.recommendedState() == QWebEnginePage::LifecycleState::Discarded;
}

bool PageSleep::quiet() const
{
    return m_quietWake || m_page.lifecycleState() != QWebEnginePage::LifecycleState::Active;
}

// A frozen page goes on at once; a discarded one loads its page again, from the cache where it
// can, without telling anyone of that load.
void PageSleep::wake()
{
    switch (m_page.lifecycleState()) {
    case QWebEnginePage::LifecycleState::Active:
        return;
    case QWebEnginePage::LifecycleState::Discarded:
        // A page that never had an address has nothing to load again.
        m_quietWake = !m_sleptUrl.isEmpty();
        break;
    case QWebEnginePage::LifecycleState::Frozen:
        // Back as it was at once; told once the window that shows it is current.
        QMetaObject::invokeMethod(this, &PageSleep::wakeEnded, Qt::QueuedConnection);
        break;
    }
    m_page.setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void PageSleep::navigationStarted()
{
    if (m_page.lifecycleState() == QWebEnginePage::LifecycleState::Frozen) {
        m_page.setLifecycleState(QWebEnginePage::LifecycleState::Active);
        emit Woke();
    }
}

void PageSleep::userLoads()
{
    m_quietWake = false;
    m_wakeAgain = false;
}

bool PageSleep::takeLoadFinished()
{
    if (!m_quietWake)
        return false;
    if (!m_page.isLoading() && !std::exchange(m_wakeAgain, false))
        endQuietWake();
    return true;
}

// A discarded page has no renderer to lose, and the end of the renderer a page had before its
// discard is no news once it has a live one again.
bool PageSleep::takeRendererEnd()
{
    const bool formerRenderer = std::exchange(m_formerRendererEnding, false);
    if (m_page.lifecycleState() == QWebEnginePage::LifecycleState::Discarded
        || (formerRenderer && m_page.renderProcessPid() > 0))
        return true;
    // Woken into that renderer as it ended: the page loads again, still quietly.
    if (m_quietWake) {
        m_wakeAgain = true;
        QTimer::singleShot(0, this, [this] { m_page.QWebEnginePage::triggerAction(QWebEnginePage::Reload); });
        return true;
    }
    return false;
}

// The page is back; only what differs from what it showed before is news.
void PageSleep::endQuietWake()
{
    m_quietWake = false;
    if (m_page.title() != m_sleptTitle)
        emit TitleChange(m_page.title());
    if (m_page.url() != m_sleptUrl)
        emit AddressChange(DisplayAddress(m_page.url()), false);
    emit wakeEnded();
}

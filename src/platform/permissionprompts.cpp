/*
 * Shows a page's permission questions one at a time over its view. Requests queue in m_waiting,
 * and while a box is open, the first one is the question on screen. Its answer removes it, reports
 * it with chosen false when the box was dismissed rather than answered, and opens the next. cancel
 * dismisses the question on screen or drops a queued one.
 */
#include "platform/permissionprompts.h"

#include "platform/pagedialog.h"

PermissionPrompts::PermissionPrompts(QWidget *view) : QObject(view), m_view(view)
{
}

void PermissionPrompts::ask(const QUrl &origin, QWebEnginePage::Feature feature, PageFeatures features)
{
    m_waiting.append(Request{origin, feature, features});
    // With a box already open, the request waits until every earlier one is answered.
    if (!m_open)
        showNext();
}

void PermissionPrompts::cancel(const QUrl &origin, QWebEnginePage::Feature feature)
{
    const auto same = [&](const Request &request) { return request.origin == origin && request.feature == feature; };
    // The first is the one on screen.
    if (m_open && !m_waiting.isEmpty() && same(m_waiting.first())) {
        m_open->dismiss();
        return;
    }
    m_waiting.removeIf(same);
}

void PermissionPrompts::closeAll()
{
    // Only the first waits on screen; the rest are dropped before it goes, so nothing follows it.
    if (m_waiting.size() > 1)
        m_waiting.resize(1);
    if (m_open)
        m_open->dismiss();
}

void PermissionPrompts::showNext()
{
    if (m_waiting.isEmpty())
        return;
    const Request request = m_waiting.first();
    m_open = new PageDialog(PageDialog::Kind::Permission, SiteOf(request.origin), PageFeaturesText(request.features),
                            QString(), false, m_view);
    connect(m_open, &PageDialog::answered, this, [this, request](bool allowed) {
        // Dismissed by cancel or closeAll, the box reports an answer the user did not choose.
        const bool chosen = !m_open->dismissed();
        m_open->deleteLater();
        m_open = nullptr;
        // Removed before showNext, so the next question becomes the first.
        m_waiting.removeFirst();
        emit answered(request.origin, request.feature, request.features, allowed, chosen);
        showNext();
    });
    m_open->open();
}

/*
 * Shows a page's script dialogs one at a time. An announced dialog waits by id until its scheme
 * request reaches open, which shows it and holds the request until answered replies with JSON.
 * Engine alerts and leave prompts skip the announcement, and leave waits for its answer in a
 * nested event loop. mayShow lets a dialog through only when none is open, dialogs are not
 * stopped, and the page is not being left, unless the dialog is a leave prompt.
 */
#include "platform/pagedialogs.h"

#include "platform/dialogscheme.h"

#include <QBuffer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineUrlRequestJob>

PageDialogs::PageDialogs(DialogSchemeHandler &scheme, QWidget *view) : QObject(view), m_scheme(scheme), m_view(view)
{
}

bool PageDialogs::mayShow(PageDialog::Kind kind) const
{
    const bool leavePrompt = kind == PageDialog::Kind::Leave;
    // One dialog at a time: a frame of the page in another renderer may ask meanwhile.
    return !m_open && !m_stopped && (!m_leaving || leavePrompt);
}

bool PageDialogs::announce(const QString &id, PageDialog::Kind kind, const QUrl &origin, const QString &message,
                           const QString &defaultText)
{
    if (!mayShow(kind))
        return false;
    // A page's script waits for one dialog at a time: one announced before and not asked for
    // since never will be.
    forgetAnnounced();
    m_announced.insert(id, Announced{kind, origin, message, defaultText});
    m_scheme.expect(id, this);
    return true;
}

void PageDialogs::open(const QString &id, QWebEngineUrlRequestJob *job)
{
    const auto announced = m_announced.constFind(id);
    // An id never announced, or forgotten since, and a dialog that may not show now both get the
    // request denied.
    if (announced == m_announced.cend() || !mayShow(announced->kind)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const Announced dialog = *announced;
    m_announced.erase(announced);
    m_waiting = job;
    // The request goes when its frame does; so does the dialog.
    connect(job, &QObject::destroyed, this, &PageDialogs::close);
    show(dialog);
}

PageDialog *PageDialogs::show(const Announced &dialog)
{
    ++m_shown;
    // The stop choice is offered from a document's second dialog on: m_shown is 1 for the first
    // and 2 for the next.
    m_open = new PageDialog(dialog.kind, SiteOf(dialog.origin), dialog.message, dialog.defaultText, m_shown > 1,
                            m_view);
    connect(m_open, &PageDialog::answered, this, &PageDialogs::answered);
    m_open->open();
    emit openChanged(true);
    return m_open;
}

void PageDialogs::answered(bool accepted)
{
    if (m_open->stopRequested())
        m_stopped = true;
    if (m_waiting) {
        const QJsonObject answer{{QStringLiteral("accepted"), accepted}, {QStringLiteral("text"), m_open->text()}};
        // The buffer is the job's child, so it lasts as long as the reply. The body reads, say,
        // {"accepted":true,"text":"abc"}.
        auto *body = new QBuffer(m_waiting);
        body->setData(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        // Unhooked before replying, so the job going away later does not run close and dismiss a
        // dialog opened after this one.
        disconnect(m_waiting, &QObject::destroyed, this, &PageDialogs::close);
        m_waiting->reply("application/json", body);
        m_waiting = nullptr;
    }
    // Deleted later, since this runs inside the dialog's own answered signal.
    m_open->deleteLater();
    m_open = nullptr;
    emit openChanged(false);
}

void PageDialogs::showAlert(const QUrl &origin, const QString &message)
{
    if (mayShow(PageDialog::Kind::Alert))
        show(Announced{PageDialog::Kind::Alert, origin, message, QString()});
}

bool PageDialogs::leave(const QUrl &origin)
{
    // With another dialog open the page stays; with dialogs stopped it is let go without asking.
    if (!mayShow(PageDialog::Kind::Leave))
        return m_stopped;
    QEventLoop waiting;
    bool leaving = false;
    PageDialog *dialog = show(Announced{PageDialog::Kind::Leave, origin, QString(), QString()});
    // Connected after show's own connection, so answered has already run when the loop exits; a
    // dismissal answers false and keeps the page.
    connect(dialog, &PageDialog::answered, &waiting, [&](bool accepted) {
        leaving = accepted;
        waiting.exit();
    });
    waiting.exec();
    if (!leaving) {
        m_leaving = false;
        emit stayed();
    }
    return leaving;
}

void PageDialogs::forgetAnnounced()
{
    for (auto it = m_announced.cbegin(); it != m_announced.cend(); ++it)
        m_scheme.forget(it.key());
    m_announced.clear();
}

void PageDialogs::documentChanged()
{
    forgetAnnounced();
    m_shown = 0;
    m_stopped = false;
    m_leaving = false;
}

void PageDialogs::pageLeft()
{
    m_leaving = true;
    close();
}

void PageDialogs::pageStayed()
{
    m_leaving = false;
}

void PageDialogs::close()
{
    forgetAnnounced();
    if (m_open)
        m_open->dismiss();
}

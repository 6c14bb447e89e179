/*
 * Asks a page's sign-in requests in boxes over its view. ask and askForProxy key each request by
 * site or proxy host, realm and a proxy flag, and askFor first waits out any open box, taking its
 * answer when the key matches. It then gives up for a refused page, defers while the view is
 * hidden, or opens its own box through showAndWait. pageLeft and documentChanged bump m_generation
 * and close the box quietly, which ends every waiting request unanswered. The event filter closes
 * the box when the view hides and emits askAgain once it shows.
 */
#include "platform/pagesignin.h"

#include "platform/pagedialog.h"

#include <QAuthenticator>
#include <QEvent>
#include <QEventLoop>
#include <QUrl>

#include <memory>

namespace {

// Runs the program's events until the box is answered; false when the program ends first.
bool waitFor(PageDialog *box)
{
    bool answered = false;
    QEventLoop waiting;
    QObject::connect(box, &PageDialog::answered, &waiting, [&] {
        answered = true;
        waiting.quit();
    });
    waiting.exec();
    return answered;
}

} // namespace

PageSignIn::PageSignIn(QWidget *view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
}

void PageSignIn::ask(const QUrl &url, const QString &realm, QAuthenticator *authenticator)
{
    askFor(Asking{SiteOf(url), realm, false}, authenticator);
}

void PageSignIn::askForProxy(const QString &proxyHost, const QString &realm, QAuthenticator *authenticator)
{
    askFor(Asking{proxyHost, realm, true}, authenticator);
}

void PageSignIn::askFor(const Asking &asking, QAuthenticator *authenticator)
{
    *authenticator = QAuthenticator();
    // The nested event loops can delete this object, so it is checked after each wait before any
    // member is touched.
    const QPointer<PageSignIn> self(this);
    // A navigation or new document during a wait bumps m_generation, and the request then returns
    // with the authenticator left empty, that is refused.
    const int generation = m_generation;
    std::optional<Answer> answer;
    // The box waited for may close while another request has already opened a newer one; the loop
    // then waits again, and takes only an answer given for exactly this site, realm and proxy
    // flag.
    while (m_open && !answer) {
        if (!waitFor(m_open) || !self || generation != m_generation)
            return;
        if (m_lastAnswer && m_lastAnswer->asking == asking)
            answer = m_lastAnswer;
    }
    // After a cancel, m_refused makes every further request return empty without a box.
    if (!answer && !m_refused) {
        if (!m_view->isVisible()) {
            m_askWhenShown = true;
            return;
        }
        answer = showAndWait(asking);
        if (!self)
            return;
    }
    if (answer) {
        authenticator->setUser(answer->user);
        authenticator->setPassword(answer->password);
    }
}

std::optional<PageSignIn::Answer> PageSignIn::showAndWait(const Asking &asking)
{
    const QString message = asking.realm.isEmpty()
        ? (asking.proxy ? tr("The proxy server asks for a user name and password.")
                        : tr("The site asks for a user name and password."))
        : (asking.proxy ? tr("The proxy server asks for a user name and password for \"%1\".")
                        : tr("The site asks for a user name and password for \"%1\"."))
              .arg(asking.realm);
    auto *box = new PageDialog(PageDialog::Kind::SignIn, asking.site, message, QString(), false, m_view);
    m_open = box;
    // Requests waiting on this box must not take an answer given to an earlier one.
    m_lastAnswer.reset();
    // Requests that come meanwhile open boxes of their own once this one closes, before this
    // request gets its answer: it keeps its own.
    auto answer = std::make_shared<std::optional<Answer>>();
    connect(box, &PageDialog::answered, this, [this, box, asking, answer](bool accepted) {
        m_open = nullptr;
        // An accepted answer goes both to this request and to the waiters; a dismissal by
        // closeQuietly is not counted as the user's refusal.
        if (accepted)
            *answer = m_lastAnswer = Answer{asking, box->text(), box->password()};
        else if (!m_closingQuietly)
            m_refused = true;
        box->deleteLater();
    });
    box->open();
    // If the program ends first, the answer stays empty and the request is refused.
    waitFor(box);
    return *answer;
}

void PageSignIn::pageLeft()
{
    ++m_generation;
    m_refused = false;
    m_askWhenShown = false;
    closeQuietly();
    m_lastAnswer.reset();
}

void PageSignIn::documentChanged()
{
    ++m_generation;
    closeQuietly();
}

void PageSignIn::close()
{
    if (m_open)
        m_open->dismiss();
}

// The box goes without the user's answer, which leaves the page free to ask again.
void PageSignIn::closeQuietly()
{
    if (!m_open)
        return;
    // Set only while dismiss runs, so the answer it causes is not taken for a cancel.
    m_closingQuietly = true;
    m_open->dismiss();
    m_closingQuietly = false;
}

bool PageSignIn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Hide && m_open && !m_view->isVisible()) {
        m_askWhenShown = true;
        closeQuietly();
    } else if (watched == m_view && event->type() == QEvent::Show && m_askWhenShown) {
        m_askWhenShown = false;
        // Not from within the showing.
        QMetaObject::invokeMethod(this, &PageSignIn::askAgain, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Connects each browser's password and field-focus signals to the shared store. A password sent
 * from a page's own origin, once the index is read, brings a save question for a new user, or an
 * update question when the saved password differs. A focused field on an origin with saved users
 * opens an AccountList, and a pick reads that password and fills it in. At most one prompt and one
 * list are open at a time.
 */
#include "passwords/passwordkeeper.h"

#include "passwords/accountlist.h"
#include "passwords/passwordprompt.h"
#include "passwords/passwordstore.h"
#include "platform/browsercontrol.h"
#include "platform/siteorigin.h"

#include <QUrl>

namespace {

// Only an origin of http: or https:, written as pages write it, keeps a password.
bool keepsPasswords(const QString &origin)
{
    // An origin passes only when SiteOrigin gives back the very same text, so any other spelling
    // of it is refused.
    return !origin.isEmpty() && SiteOrigin(QUrl(origin)) == origin;
}

} // namespace

QString SiteName(const QString &origin)
{
    const QUrl url(origin);
    const QString host = url.host(QUrl::EncodeUnicode);
    // An IPv6 host holds colons, so it is bracketed as in addresses: host "::1" with port 8080
    // gives "[::1]:8080"; a port of -1 means none is written.
    const QString named = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return url.port() < 0 ? named : named + QLatin1Char(':') + QString::number(url.port());
}

PasswordKeeper::PasswordKeeper(PasswordStore &store, QWidget &window, std::function<void(const QString &)> statusText,
                               QObject *parent)
    : QObject(parent), m_store(store), m_window(window), m_statusText(std::move(statusText))
{
}

void PasswordKeeper::watch(BrowserControl *browser)
{
    connect(browser, &BrowserControl::PasswordSubmitted, this, &PasswordKeeper::submitted);
    connect(browser, &BrowserControl::AccountFieldFocused, this,
            [this, browser](const QString &pageOrigin, const QString &frameOrigin, const QRect &field) {
                fieldFocused(browser, pageOrigin, frameOrigin, field);
            });
}

void PasswordKeeper::submitted(const SubmittedPassword &form)
{
    // Passwords sent from a frame of another origin are ignored, as are origins that cannot keep
    // passwords.
    if (form.origin != form.frameOrigin || !keepsPasswords(form.origin))
        return;
    if (!m_store.running()) {
        // A missing keyring is reported once per keeper, not on every form sent.
        if (!m_toldNoKeyring)
            m_statusText(tr("Passwords cannot be saved: no keyring is running"));
        m_toldNoKeyring = true;
        return;
    }
    // Deferred until the index is read; if the read fails, this never runs.
    m_store.whenRead([this, form] {
        if (m_store.refused(form.origin))
            return;
        const SavedAccount account{form.origin, form.user};
        if (!m_store.usersOf(form.origin).contains(form.user)) {
            // A user not yet in the index gets the save question; a known user's saved password is
            // fetched and compared instead, and an unreadable or unchanged one asks nothing.
            ask(PasswordPrompt::askToSave(SiteName(form.origin), m_window), form);
            return;
        }
        m_store.password(account, [this, form](std::optional<QString> saved) {
            if (saved && *saved != form.password)
                ask(PasswordPrompt::askToUpdate(form.user, SiteName(form.origin), m_window), form);
        });
    });
}

// One question at a time: a newer form replaces the one not answered.
void PasswordKeeper::ask(PasswordPrompt *prompt, const SubmittedPassword &form)
{
    if (m_prompt)
        m_prompt->close();
    m_prompt = prompt;
    connect(prompt, &PasswordPrompt::answered, this, [this, form](PasswordPrompt::Answer answer) {
        // Save writes the password, Never records the origin as refused, and Not now changes
        // nothing.
        if (answer == PasswordPrompt::Answer::Save)
            m_store.save(SavedAccount{form.origin, form.user}, form.password);
        else if (answer == PasswordPrompt::Answer::Never)
            m_store.refuse(form.origin);
    });
    prompt->show();
}

void PasswordKeeper::fieldFocused(BrowserControl *browser, const QString &pageOrigin, const QString &frameOrigin,
                                  const QRect &field)
{
    // Saved accounts are offered on their own origin only, whose scheme is part of it: never a
    // password saved from https: on an http: page, nor into a frame of another site.
    if (frameOrigin != pageOrigin || !keepsPasswords(pageOrigin) || !m_store.running())
        return;
    // The browser may be gone before the keyring answers; the guard turns null then, and neither
    // the list is shown nor an account filled.
    const QPointer<BrowserControl> target(browser);
    m_store.whenRead([this, target, pageOrigin, field] {
        const QStringList users = m_store.usersOf(pageOrigin);
        if (!target || users.isEmpty())
            return;
        if (m_offer)
            m_offer->close();
        m_offer = new AccountList(users, field, m_window);
        connect(m_offer, &AccountList::picked, this, [this, target, pageOrigin](const QString &user) {
            // The password is read anew for each pick, and is filled in only if it was found.
            m_store.password(SavedAccount{pageOrigin, user}, [target, user](std::optional<QString> password) {
                if (target && password)
                    target->FillAccount(user, *password);
            });
        });
    });
}

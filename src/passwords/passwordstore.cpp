/*
 * Keeps the account index read from the keyring and writes it back after each change, with each
 * password under its own key. Callers needing the index queue through whenRead, which reads it
 * once. Save and remove change the index only after the keyring confirms, then emit changed; every
 * failure emits problem.
 */
#include "passwords/passwordstore.h"

#include "platform/passwordvault.h"

PasswordStore::PasswordStore(PasswordVault &vault, QObject *parent) : QObject(parent), m_vault(vault)
{
}

bool PasswordStore::running() const
{
    return m_vault.running();
}

void PasswordStore::whenRead(std::function<void()> then)
{
    if (m_read) {
        then();
        return;
    }
    m_waiting.append(std::move(then));
    // Only the first waiter starts a read; later ones join the same queue.
    if (m_waiting.size() > 1)
        return;
    m_vault.read(AccountIndexKey, [this](PasswordVault::Outcome outcome, const QString &text) {
        // The queue is emptied first, so after a failed read the waiting callbacks are dropped and
        // the next whenRead starts a new read.
        const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
        if (outcome == PasswordVault::Outcome::Failed) {
            emit problem(tr("The keyring could not be read"));
            return;
        }
        m_index = DecodeAccountIndex(text);
        m_read = true;
        for (const auto &then : waiting)
            then();
    });
}

QStringList PasswordStore::usersOf(const QString &origin) const
{
    QStringList users;
    for (const SavedAccount &account : m_index.accounts) {
        if (account.origin == origin)
            users.append(account.user);
    }
    return users;
}

void PasswordStore::refuse(const QString &origin)
{
    if (refused(origin))
        return;
    m_index.neverSites.append(origin);
    writeIndex();
}

void PasswordStore::save(const SavedAccount &account, const QString &password)
{
    m_vault.write(PasswordKey(account), password, [this, account](bool ok) {
        if (!ok) {
            emit problem(tr("The password could not be saved in the keyring"));
            return;
        }
        // A new password for a known account replaces only its own entry; the index is left as is.
        if (m_index.accounts.contains(account))
            return;
        m_index.accounts.append(account);
        writeIndex();
        emit changed();
    });
}

void PasswordStore::password(const SavedAccount &account, std::function<void(std::optional<QString>)> done)
{
    m_vault.read(PasswordKey(account), [this, done = std::move(done)](PasswordVault::Outcome outcome,
                                                                     const QString &secret) {
        if (outcome == PasswordVault::Outcome::Found) {
            done(secret);
            return;
        }
        if (outcome == PasswordVault::Outcome::Failed)
            emit problem(tr("The keyring could not be read"));
        // Not found and failed both give nothing; only a failure is reported.
        done(std::nullopt);
    });
}

void PasswordStore::remove(const SavedAccount &account)
{
    m_vault.remove(PasswordKey(account), [this, account](bool ok) {
        if (!ok) {
            emit problem(tr("The password could not be removed from the keyring"));
            return;
        }
        // Zero removed means the account was not in the index, so there is nothing to write or
        // announce.
        if (m_index.accounts.removeAll(account) == 0)
            return;
        writeIndex();
        emit changed();
    });
}

void PasswordStore::removeAll()
{
    // A copy is walked, so the loop does not rely on the list that each removal edits.
    for (const SavedAccount &account : QList<SavedAccount>(m_index.accounts))
        remove(account);
}

void PasswordStore::writeIndex()
{
    m_vault.write(AccountIndexKey, EncodeAccountIndex(m_index), [this](bool ok) {
        if (!ok)
            emit problem(tr("The list of saved passwords could not be kept in the keyring"));
    });
}

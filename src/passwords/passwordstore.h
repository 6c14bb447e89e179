#pragma once

#include "passwords/accountindex.h"

#include <QObject>

#include <functional>
#include <optional>

class PasswordVault;

// The saved accounts in the desktop's keyring: each password an entry of its own, and the index
// of sites and user names beside them. The keyring is read only once something needs it, so a
// locked keyring asks to be unlocked when a password is wanted, not when the program starts.
class PasswordStore : public QObject
{
    Q_OBJECT
public:
    PasswordStore(PasswordVault &vault, QObject *parent = nullptr);

    // A keyring is there to keep passwords in.
    bool running() const;
    // Runs then once the index has been read, at once if it has been; never if it cannot be.
    void whenRead(std::function<void()> then);
    const QList<SavedAccount> &accounts() const { return m_index.accounts; }
    QStringList usersOf(const QString &origin) const;
    bool refused(const QString &origin) const { return m_index.neverSites.contains(origin); }

    // The site is never asked about again.
    void refuse(const QString &origin);
    // Keeps the password, a new account or a new password of one.
    void save(const SavedAccount &account, const QString &password);
    // The password, or nothing when it cannot be read.
    void password(const SavedAccount &account, std::function<void(std::optional<QString>)> done);
    void remove(const SavedAccount &account);
    void removeAll();

signals:
    void changed();
    // A word for the status bar: the keyring failed.
    void problem(const QString &text);

private:
    void writeIndex();

    PasswordVault &m_vault;
    AccountIndex m_index;
    bool m_read = false;
    // Waiting for the index, which is being read while there is any.
    QList<std::function<void()>> m_waiting;
};

#pragma once

#include "passwords/savedaccount.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which sites have saved accounts, and those the user never wants asked about: no secret, kept
// in the keyring beside the passwords so that nothing of them lands in a file.
struct AccountIndex
{
    QList<SavedAccount> accounts;
    QStringList neverSites;

    bool operator==(const AccountIndex &) const = default;
};

QString EncodeAccountIndex(const AccountIndex &index);
// Anything that is not an index written by EncodeAccountIndex reads as an empty one; entries
// that are not whole are left out.
AccountIndex DecodeAccountIndex(const QString &text);

// The keyring's key of an account's password: distinct for every origin and user name, whatever
// characters either holds, and never the index's own key.
QString PasswordKey(const SavedAccount &account);
// The keyring's key of the index.
inline const QString AccountIndexKey = QStringLiteral("accounts");

/*
 * Turns the account index into compact JSON text and back, and builds each password's keyring key.
 * Decoding keeps only entries whose fields are strings, so malformed or foreign text yields an
 * empty index.
 */
#include "passwords/accountindex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString AccountsName = QStringLiteral("accounts");
const QString NeverName = QStringLiteral("never");
const QString OriginName = QStringLiteral("origin");
const QString UserName = QStringLiteral("user");

} // namespace

QString EncodeAccountIndex(const AccountIndex &index)
{
    QJsonArray accounts;
    for (const SavedAccount &account : index.accounts)
        accounts.append(QJsonObject{{OriginName, account.origin}, {UserName, account.user}});
    const QJsonObject root{{AccountsName, accounts}, {NeverName, QJsonArray::fromStringList(index.neverSites)}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

AccountIndex DecodeAccountIndex(const QString &text)
{
    // Text that is not a JSON object gives an empty object here, so both loops below find nothing.
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    AccountIndex index;
    for (const QJsonValue &entry : root.value(AccountsName).toArray()) {
        const QJsonValue origin = entry.toObject().value(OriginName);
        const QJsonValue user = entry.toObject().value(UserName);
        if (origin.isString() && user.isString())
            index.accounts.append(SavedAccount{origin.toString(), user.toString()});
    }
    for (const QJsonValue &site : root.value(NeverName).toArray()) {
        if (site.isString())
            index.neverSites.append(site.toString());
    }
    return index;
}

QString PasswordKey(const SavedAccount &account)
{
    // JSON escaping keeps origin and user apart whatever they hold: origin "a" with user "b" gives
    // ["a","b"]. Being an array, the key starts with "[" and so never equals the index's key.
    return QString::fromUtf8(QJsonDocument(QJsonArray{account.origin, account.user}).toJson(QJsonDocument::Compact));
}

/*
 * Stores secrets in the desktop's Secret Service through QtKeychain jobs, each started and
 * answered asynchronously through the caller's callback. Every call makes a new job for its key,
 * and the job deletes itself after finishing, so callers keep no job pointer. running() asks the
 * session bus whether the service is registered or could be activated on demand.
 */
#include "platform/keychainvault.h"

#include "platform/appnames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <qt6keychain/keychain.h>

namespace {

const QString SecretService = QStringLiteral("org.freedesktop.secrets");

// Jobs delete themselves once they have answered.
template <typename Job>
Job *job(const QString &key)
{
    // AppName is the service name of every job, so all entries live under the program's name.
    auto *job = new Job(AppName);
    job->setAutoDelete(true);
    job->setKey(key);
    return job;
}

} // namespace

bool KeychainVault::running() const
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *names = bus.interface();
    if (names->isServiceRegistered(SecretService))
        return true;
    // Activatable names cover a service the bus would start on first use; a failed call counts as
    // not running.
    const QDBusReply<QStringList> activatable = names->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(SecretService);
}

void KeychainVault::read(const QString &key, std::function<void(Outcome, const QString &)> done)
{
    auto *reading = job<QKeychain::ReadPasswordJob>(key);
    QObject::connect(reading, &QKeychain::Job::finished, [reading, done = std::move(done)] {
        // Three outcomes: found with its text, missing, or any other error reported as failed with
        // empty text.
        switch (reading->error()) {
        case QKeychain::NoError:
            done(Outcome::Found, reading->textData());
            break;
        case QKeychain::EntryNotFound:
            done(Outcome::Missing, {});
            break;
        default:
            done(Outcome::Failed, {});
            break;
        }
    });
    reading->start();
}

void KeychainVault::write(const QString &key, const QString &secret, std::function<void(bool)> done)
{
    auto *writing = job<QKeychain::WritePasswordJob>(key);
    writing->setTextData(secret);
    QObject::connect(writing, &QKeychain::Job::finished,
                     [writing, done = std::move(done)] { done(writing->error() == QKeychain::NoError); });
    writing->start();
}

void KeychainVault::remove(const QString &key, std::function<void(bool)> done)
{
    auto *removing = job<QKeychain::DeletePasswordJob>(key);
    QObject::connect(removing, &QKeychain::Job::finished, [removing, done = std::move(done)] {
        // Removing an entry that is already absent also counts as success, so removing twice does
        // no harm.
        done(removing->error() == QKeychain::NoError || removing->error() == QKeychain::EntryNotFound);
    });
    removing->start();
}

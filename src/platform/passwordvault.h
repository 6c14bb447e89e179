#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where the user's saved passwords are kept: the desktop's keyring, never a file of the
// program's. Every operation answers later, once; a locked keyring asks the user to unlock it
// first, through the desktop's own prompt.
class PasswordVault
{
public:
    // What a read found.
    enum class Outcome { Found, Missing, Failed };

    virtual ~PasswordVault() = default;
    // A keyring answers on the desktop's bus, or can be started there.
    virtual bool running() const = 0;
    virtual void read(const QString &key, std::function<void(Outcome, const QString &secret)> done) = 0;
    virtual void write(const QString &key, const QString &secret, std::function<void(bool ok)> done) = 0;
    // A key that was not there counts as removed.
    virtual void remove(const QString &key, std::function<void(bool ok)> done) = 0;
};

#pragma once

#include "platform/passwordvault.h"

// The Secret Service of the desktop (gnome-keyring, KWallet, or any other) through QtKeychain,
// every entry under the program's name.
class KeychainVault : public PasswordVault
{
public:
    bool running() const override;
    void read(const QString &key, std::function<void(Outcome, const QString &)> done) override;
    void write(const QString &key, const QString &secret, std::function<void(bool)> done) override;
    void remove(const QString &key, std::function<void(bool)> done) override;
};

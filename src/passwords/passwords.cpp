/*
 * Creates one password store over the vault, with a keeper and a panel sharing it. Store problems
 * go to the status text, and browsers and panel opening are passed on.
 */
#include "passwords/passwords.h"

#include "passwords/passwordkeeper.h"
#include "passwords/passwordspanel.h"
#include "passwords/passwordstore.h"

Passwords::Passwords(PasswordVault &vault, QWidget &window, WindowKeys &keys,
                     std::function<void(const QString &)> statusText, QObject *parent)
    : QObject(parent)
{
    auto *store = new PasswordStore(vault, this);
    connect(store, &PasswordStore::problem, this, statusText);
    m_keeper = new PasswordKeeper(*store, window, std::move(statusText), this);
    m_panel = new PasswordsPanel(*store, &window);
    m_panel->bindKeys(keys);
}

void Passwords::watch(BrowserControl *browser)
{
    m_keeper->watch(browser);
}

void Passwords::openPanel()
{
    m_panel->Open();
}

#pragma once

#include <QObject>

#include <functional>

class BrowserControl;
class PasswordKeeper;
class PasswordsPanel;
class PasswordVault;
class QWidget;
class WindowKeys;

// The saved passwords of a window, composed: the accounts in the keyring, what the pages do with
// them, and the panel that lists them.
class Passwords : public QObject
{
    Q_OBJECT
public:
    Passwords(PasswordVault &vault, QWidget &window, WindowKeys &keys, std::function<void(const QString &)> statusText,
              QObject *parent = nullptr);

    void watch(BrowserControl *browser);
    void openPanel();

private:
    PasswordKeeper *m_keeper;
    PasswordsPanel *m_panel;
};

#pragma once

#include "platform/submittedpassword.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AccountList;
class BrowserControl;
class PasswordPrompt;
class PasswordStore;
class QWidget;

// What the pages of the window do with passwords: a sent password is offered to be saved (or
// its saved one updated), and a user name field of a site with saved accounts offers them. An
// account is filled in only when the user picks it, and only on a page of the very origin it was
// saved from, in its main frame or a frame of that same origin.
class PasswordKeeper : public QObject
{
    Q_OBJECT
public:
    PasswordKeeper(PasswordStore &store, QWidget &window, std::function<void(const QString &)> statusText,
                   QObject *parent = nullptr);

    void watch(BrowserControl *browser);

private:
    void submitted(const SubmittedPassword &form);
    void fieldFocused(BrowserControl *browser, const QString &pageOrigin, const QString &frameOrigin,
                      const QRect &field);
    void ask(PasswordPrompt *prompt, const SubmittedPassword &form);

    PasswordStore &m_store;
    QWidget &m_window;
    std::function<void(const QString &)> m_statusText;
    QPointer<PasswordPrompt> m_prompt;
    QPointer<AccountList> m_offer;
    bool m_toldNoKeyring = false;
};

// How a site is named in the prompts: its host, and its port when that is not the scheme's own.
QString SiteName(const QString &origin);

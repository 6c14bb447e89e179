#pragma once

#include "platform/submittedpassword.h"

#include <QObject>
#include <QRect>

class PasswordBridge;
class QWebEnginePage;
class QWidget;

// The program's password script in the page, in a world of its own that the page's scripts
// cannot reach, and the channel it talks over: forms sent with a password, user name fields
// that take the focus, and the account to fill into the field last offered.
class PagePasswords : public QObject
{
    Q_OBJECT
public:
    PagePasswords(QWebEnginePage &page, QWidget &view, QObject *parent);

    void fill(const QString &user, const QString &password);

signals:
    void PasswordSubmitted(const SubmittedPassword &form);
    // field is on the screen.
    void AccountFieldFocused(const QString &pageOrigin, const QString &frameOrigin, const QRect &field);

private:
    QWebEnginePage &m_page;
    QWidget &m_view;
    PasswordBridge *m_bridge;
};

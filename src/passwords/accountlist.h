#pragma once

#include <QFrame>

class QListWidget;

// The saved user names of a site, offered under the user name field that took the focus;
// picking one fills that account in. Closes when anything else is clicked or on Esc.
class AccountList : public QFrame
{
    Q_OBJECT
public:
    // Shown at once, just under field (on the screen); gone once closed.
    AccountList(const QStringList &users, const QRect &field, QWidget &window);

signals:
    void picked(const QString &user);

private:
    QListWidget *m_list;
};

#pragma once

#include <QDialog>

class PasswordStore;
class QPushButton;
class QTreeWidget;
class WindowKeys;

// The saved accounts beside the main window: site and user name of each. A password is shown
// only for the row the user asks it for, and only until the list changes; one account or all
// of them can be removed.
class PasswordsPanel : public QDialog
{
    Q_OBJECT
public:
    enum Column { SiteColumn, UserColumn, PasswordColumn };

    PasswordsPanel(PasswordStore &store, QWidget *parent);

    // Ctrl+Shift+P.
    void bindKeys(WindowKeys &keys);
    // Shows the list in front, once the keyring has told it.
    void Open();

private:
    void list();
    void revealSelected();
    void removeSelected();
    void selected();

    PasswordStore &m_store;
    QTreeWidget *m_list;
    QPushButton *m_reveal;
    QPushButton *m_remove;
    QPushButton *m_removeAll;
};

#pragma once

#include "browser/browsingdata.h"

#include <QDialog>

class PermissionStore;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// Asks what browsing data to clear and from when, and lists the answers sites were given, each
// of which can be removed at once.
class ClearDataDialog : public QDialog
{
    Q_OBJECT
public:
    ClearDataDialog(PermissionStore &permissions, QWidget *parent);

    BrowsingDataKinds kinds() const;
    ClearingRange range() const;

signals:
    void passwordsRequested();

private:
    void listPermissions();
    void removeSelected();

    PermissionStore &m_permissions;
    QList<QPair<QCheckBox *, BrowsingData>> m_kinds;
    QComboBox *m_range;
    QListWidget *m_answers;
    QPushButton *m_remove;
};

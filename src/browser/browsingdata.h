#pragma once

#include "platform/clearabledata.h"

#include <QDateTime>
#include <QList>
#include <QObject>

class PermissionStore;
class StatusBar;
class QWidget;

// How far back clearing reaches.
enum class ClearingRange { LastHour, Today, Everything };

// When a range starts, seen at now; an invalid time for everything.
QDateTime ClearingStart(ClearingRange range, const QDateTime &now);

// Clearing the user's browsing data. Every store of it, of the program and of the engine,
// registers here, so that clearing reaches each of them; the site cards are none of it and
// never register.
class BrowsingDataClearing : public QObject
{
    Q_OBJECT
public:
    BrowsingDataClearing(PermissionStore &permissions, StatusBar &statusBar, QWidget &window,
                         QObject *parent = nullptr);

    void add(ClearableData &store) { m_stores.append(&store); }
    // Clears the kinds from every store that holds any of them.
    void clear(BrowsingDataKinds kinds, const QDateTime &since) const;
    // Asks what to clear and from when, with the sites' remembered permissions to look over.
    void openDialog();

signals:
    // The user asked the dialog for the saved passwords, which are kept apart.
    void passwordsRequested();

private:
    PermissionStore &m_permissions;
    StatusBar &m_statusBar;
    QWidget &m_window;
    QList<ClearableData *> m_stores;
};

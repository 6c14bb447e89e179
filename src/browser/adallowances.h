#pragma once

#include <QObject>

class ContentBlocker;
class PermissionStore;

// The sites the user allows ads on are answers kept with the others sites were given: listed,
// and removable, where those are.
class AdAllowances : public QObject
{
    Q_OBJECT
public:
    AdAllowances(PermissionStore &permissions, ContentBlocker &blocker, QObject *parent);

private:
    void read();

    PermissionStore &m_permissions;
    ContentBlocker &m_blocker;
};

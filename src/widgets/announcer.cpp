/*
 * Creates Notices notification items up front and says each message through the next one in a
 * ring: it renames that item and announces it as shown.
 */
#include "widgets/announcer.h"

#include "widgets/accessibleitem.h"

Announcer::Announcer(AccessibleItems &items, QObject *parent) : QObject(parent)
{
    for (AccessibleItem *&notice : m_notices)
        notice = items.add(QAccessible::Notification, QString());
}

void Announcer::say(const QString &words)
{
    if (words.isEmpty())
        return;
    m_last = (m_last + 1) % Notices;
    AccessibleItem *notice = m_notices[m_last];
    notice->setName(words);
    notice->show();
}

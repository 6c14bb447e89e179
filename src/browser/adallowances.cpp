/*
 * Mirrors the permission store's ads answers into the blocker's allowed origins, and writes each
 * choice made through the blocker back to the store.
 */
#include "browser/adallowances.h"

#include "blocking/contentblocker.h"
#include "browser/permissionstore.h"

AdAllowances::AdAllowances(PermissionStore &permissions, ContentBlocker &blocker, QObject *parent)
    : QObject(parent), m_permissions(permissions), m_blocker(blocker)
{
    read();
    connect(&m_permissions, &PermissionStore::changed, this, &AdAllowances::read);
    connect(&m_blocker, &ContentBlocker::allowanceChosen, this, [this](const QString &origin, bool allowed) {
        if (allowed)
            m_permissions.remember(origin, PageFeature::Ads, true);
        else
            m_permissions.forget(origin, PageFeature::Ads);
    });
}

void AdAllowances::read()
{
    QSet<QString> origins;
    for (const SitePermission &answer : m_permissions.remembered()) {
        // Only allowed answers count: an ads answer that blocks and an absent answer both leave
        // the origin out of the set.
        if (answer.feature == PageFeature::Ads && answer.allowed)
            origins.insert(answer.origin);
    }
    m_blocker.setAllowedOrigins(origins);
}

#pragma once

#include "platform/clearabledata.h"
#include "platform/pagefeatures.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class SettingsStore;

// One answer the user gave a site.
struct SitePermission
{
    QString origin;
    PageFeature feature;
    bool allowed = false;
    QDateTime answeredAt;

    bool operator==(const SitePermission &) const = default;
};

// The answers kept in one settings value, one a line: "ORIGIN FEATURE allow|block TIME"; lines
// that cannot be read are left out.
QString EncodePermissions(const QList<SitePermission> &answers);
QList<SitePermission> DecodePermissions(const QString &text);
// What answers give a request: Allow when every feature asked for is allowed, Block when one is
// blocked, else Ask.
PermissionAnswer AnswerFromRemembered(const QList<SitePermission> &answers, const QString &origin,
                                      PageFeatures features);

// The user's answers to what sites asked to use, per site and feature, kept across runs in the
// settings store.
class PermissionStore : public QObject, public ClearableData
{
    Q_OBJECT
public:
    explicit PermissionStore(SettingsStore &settings, QObject *parent = nullptr);

    // A page asks: the answer for features known, if any.
    void answer(const QString &origin, PageFeatures features, PermissionAnswer *answer) const;
    // The user chose for a site.
    void remember(const QString &origin, PageFeatures features, bool allowed);
    QList<SitePermission> remembered() const;
    void forget(const QString &origin, PageFeature feature);

    BrowsingDataKinds holds() const override;
    void clear(BrowsingDataKinds kinds, const QDateTime &since) override;

signals:
    void changed();

private:
    void store(const QList<SitePermission> &answers);

    SettingsStore &m_settings;
};

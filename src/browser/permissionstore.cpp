/*
 * Keeps the user's permission answers as text in one settings value and reads them back on every
 * use. Each change decodes the whole list, edits it and writes it back through store, which emits
 * changed. AnswerFromRemembered decides from that list alone, and clear removes answers by the
 * time they were given.
 */
#include "browser/permissionstore.h"

#include "platform/appnames.h"
#include "platform/settingsstore.h"

namespace {

const QString Section = QStringLiteral("Permissions");
const QString Key = QStringLiteral("Answers");
const QString Allow = QStringLiteral("allow");
const QString Block = QStringLiteral("block");

} // namespace

QString EncodePermissions(const QList<SitePermission> &answers)
{
    QStringList lines;
    for (const SitePermission &answer : answers) {
        // Times are written in UTC with milliseconds, so they read back to the same instant
        // whatever the local time zone.
        lines << QStringList{answer.origin, PageFeatureName(answer.feature), answer.allowed ? Allow : Block,
                             answer.answeredAt.toUTC().toString(Qt::ISODateWithMs)}
                     .join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<SitePermission> DecodePermissions(const QString &text)
{
    QList<SitePermission> answers;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '));
        // Each line needs exactly four fields; any other line is dropped, not repaired.
        if (fields.size() != 4)
            continue;
        const PageFeatures feature = PageFeatureNamed(fields[1]);
        const QDateTime at = QDateTime::fromString(fields[3], Qt::ISODateWithMs);
        if (fields[0].isEmpty() || !feature || (fields[2] != Allow && fields[2] != Block) || !at.isValid())
            continue;
        answers.append(SitePermission{fields[0], PageFeature(feature.toInt()), fields[2] == Allow, at});
    }
    return answers;
}

PermissionAnswer AnswerFromRemembered(const QList<SitePermission> &answers, const QString &origin,
                                      PageFeatures features)
{
    PageFeatures allowed;
    for (const SitePermission &answer : answers) {
        if (answer.origin != origin || !features.testFlag(answer.feature))
            continue;
        // One blocked feature blocks the whole request at once, whatever else is allowed.
        if (!answer.allowed)
            return PermissionAnswer::Block;
        allowed |= answer.feature;
    }
    // Allow needs a non-empty request with every feature answered allowed; e.g. two features with
    // only one allowed gives Ask, and an empty request gives Ask too.
    return features && allowed == features ? PermissionAnswer::Allow : PermissionAnswer::Ask;
}

PermissionStore::PermissionStore(SettingsStore &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
}

void PermissionStore::answer(const QString &origin, PageFeatures features, PermissionAnswer *answer) const
{
    *answer = AnswerFromRemembered(remembered(), origin, features);
}

void PermissionStore::remember(const QString &origin, PageFeatures features, bool allowed)
{
    QList<SitePermission> answers = remembered();
    const QDateTime now = QDateTime::currentDateTime();
    for (const PageFeature feature : AllPageFeatures) {
        if (!features.testFlag(feature))
            continue;
        // Removing first keeps at most one answer per origin and feature, the newest at the end.
        answers.removeIf([&](const SitePermission &answer) {
            return answer.origin == origin && answer.feature == feature;
        });
        answers.append(SitePermission{origin, feature, allowed, now});
    }
    store(answers);
}

QList<SitePermission> PermissionStore::remembered() const
{
    return DecodePermissions(m_settings.get(SettingsAppName, Section, Key, QString()));
}

void PermissionStore::forget(const QString &origin, PageFeature feature)
{
    QList<SitePermission> answers = remembered();
    answers.removeIf([&](const SitePermission &answer) { return answer.origin == origin && answer.feature == feature; });
    store(answers);
}

BrowsingDataKinds PermissionStore::holds() const
{
    return BrowsingData::SiteSettings;
}

void PermissionStore::clear(BrowsingDataKinds kinds, const QDateTime &since)
{
    if (!kinds.testFlag(BrowsingData::SiteSettings))
        return;
    QList<SitePermission> answers = remembered();
    // An invalid since clears all answers; otherwise those given at or after it go.
    answers.removeIf([&since](const SitePermission &answer) { return !since.isValid() || answer.answeredAt >= since; });
    store(answers);
}

void PermissionStore::store(const QList<SitePermission> &answers)
{
    m_settings.save(SettingsAppName, Section, Key, EncodePermissions(answers));
    emit changed();
}

#include "platform/settingsstore.h"

#include <QSettings>

static QString settingsKey(const QString &section, const QString &key)
{
    return key.isEmpty() ? section : section + QLatin1Char('/') + key;
}

QString QtSettingsStore::get(const QString &appName, const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName);
    return settings.value(settingsKey(section, key), defaultValue).toString();
}

void QtSettingsStore::save(const QString &appName, const QString &section, const QString &key,
                           const QString &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName);
    settings.setValue(settingsKey(section, key), value);
}

void QtSettingsStore::remove(const QString &appName, const QString &section, const QString &key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName);
    settings.remove(settingsKey(section, key));
}

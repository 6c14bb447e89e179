#pragma once

#include <QString>

// The per-user settings store: string values by application name, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    virtual QString get(const QString &appName, const QString &section, const QString &key,
                        const QString &defaultValue) const = 0;
    virtual void save(const QString &appName, const QString &section, const QString &key,
                      const QString &value) = 0;
    // The key is gone: get gives the default again. An empty key removes the whole section.
    virtual void remove(const QString &appName, const QString &section, const QString &key) = 0;
};

// Backed by QSettings: one INI file per application name in the user's configuration folder.
class QtSettingsStore : public SettingsStore
{
public:
    QString get(const QString &appName, const QString &section, const QString &key,
                const QString &defaultValue) const override;
    void save(const QString &appName, const QString &section, const QString &key,
              const QString &value) override;
    void remove(const QString &appName, const QString &section, const QString &key) override;
};

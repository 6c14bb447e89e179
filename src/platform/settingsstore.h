#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSettings;

// The per-user settings store: string values by application name, section and key.
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    virtual QString get(const QString &appName, const QString &section, const QString &key,
                        const QString &defaultValue) const = 0;
    virtual void save(const QString &appName, const QString &section, const QString &key,
                      const QString &value) = 0;
    // The key is gone: get gives the default again. An empty key removes the whole section.
    virtual void remove(const QString &appName, const QString &section, const QString &key) = 0;

signals:
    // A word for the status bar: a change could not be kept, or a link was set aside.
    void problem(const QString &text);
};

// Backed by QSettings: one INI file per application name in the user's configuration folder.
// A change is kept only when it reaches the disk whole; the file is never written through a link.
class QtSettingsStore : public SettingsStore
{
    Q_OBJECT
public:
    QString get(const QString &appName, const QString &section, const QString &key,
                const QString &defaultValue) const override;
    void save(const QString &appName, const QString &section, const QString &key,
              const QString &value) override;
    void remove(const QString &appName, const QString &section, const QString &key) override;

private:
    void change(const QString &appName, const std::function<void(QSettings &)> &edit);

    // A failure is said when the saves start failing, not at every save after.
    bool m_failing = false;
};

#include "platform/settingsstore.h"

#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QVariantMap>

#include <cerrno>
#include <utility>

namespace {

QString settingsKey(const QString &section, const QString &key)
{
    return key.isEmpty() ? section : section + QLatin1Char('/') + key;
}

QVariantMap contents(const QSettings &settings)
{
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// QSettings tells only that a write failed; the folder tells why.
QString reasonFor(const QString &folder)
{
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() <= 0)
        return FileErrorText(ENOSPC);
    if (storage.isReadOnly())
        return FileErrorText(EROFS);
    if (!QFileInfo(folder).isWritable())
        return FileErrorText(EACCES);
    return FileErrorText(EIO);
}

} // namespace

QString QtSettingsStore::get(const QString &appName, const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName);
    return settings.value(settingsKey(section, key), defaultValue).toString();
}

void QtSettingsStore::save(const QString &appName, const QString &section, const QString &key,
                           const QString &value)
{
    change(appName, [&](QSettings &settings) { settings.setValue(settingsKey(section, key), value); });
}

void QtSettingsStore::remove(const QString &appName, const QString &section, const QString &key)
{
    change(appName, [&](QSettings &settings) { settings.remove(settingsKey(section, key)); });
}

// QSettings follows a link to its file, and on a full disk leaves the file empty (Qt's QSaveFile
// commits after a write that failed). So the change is made on a copy beside the file, read back
// whole, and only then put in the file's place as the user's other files are.
void QtSettingsStore::change(const QString &appName, const std::function<void(QSettings &)> &edit)
{
    const QString path = QSettings(QSettings::IniFormat, QSettings::UserScope, appName).fileName();
    const QString folder = QFileInfo(path).absolutePath();
    const auto fail = [this](const QString &reason) {
        if (!std::exchange(m_failing, true))
            emit problem(tr("Could not save the settings: %1").arg(reason));
    };

    // What a link points to is no settings of ours: it is neither read nor written.
    const LinkSetAside link = SetAsideLink(path);
    if (link.found())
        emit problem(LinkSetAsideText(link));
    if (link.found() && !link.moved()) {
        fail(FileErrorText(EEXIST));
        return;
    }

    QFile current(path);
    const QByteArray before = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    QTemporaryFile staging(path + QStringLiteral(".XXXXXX"));
    if (!staging.open() || staging.write(before) != before.size() || !staging.flush()) {
        fail(reasonFor(folder));
        return;
    }
    staging.close();

    QVariantMap expected;
    {
        QSettings settings(staging.fileName(), QSettings::IniFormat);
        edit(settings);
        expected = contents(settings);
        settings.sync();
    }
    QFile written(staging.fileName());
    const QSettings check(staging.fileName(), QSettings::IniFormat);
    if (check.status() != QSettings::NoError || contents(check) != expected || !written.open(QIODevice::ReadOnly)) {
        fail(reasonFor(folder));
        return;
    }
    const UserFileWrite saved = WriteUserFile(path, written.readAll());
    if (saved.link.found())
        emit problem(LinkSetAsideText(saved.link));
    if (!saved) {
        fail(saved.reason);
        return;
    }
    m_failing = false;
}

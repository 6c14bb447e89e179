#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// The languages text fields are checked in, as the engine names its dictionaries ("en-US"), from
// [Browsing] SpellCheckLanguages: names separated by ";" (a comma would make the settings file
// read the value as a list), written with "-" or "_" and in any case. Without a setting, the
// language of the locale (localeName as "de_DE"); without one of those either, "en-US". A name
// that is no language is left out: it becomes the name of a file the engine opens.
QStringList SpellCheckLanguages(const QString &setting, const QString &localeName);

// The languages of the settings, for the system's locale.
QStringList ReadSpellCheckLanguages(const SettingsStore &settings);

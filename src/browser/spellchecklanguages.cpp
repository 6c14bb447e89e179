/*
 * Turns the ";"-separated setting into the engine's dictionary names by checking and normalising
 * each entry against a pattern. Only when the setting is blank does it fall back to the locale's
 * language, and then to en-US.
 */
#include "browser/spellchecklanguages.h"

#include "platform/appnames.h"
#include "platform/settingsstore.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString FallbackLanguage = QStringLiteral("en-US");

// A language of two or three letters, with a country of two letters or a region of three digits.
QString languageName(const QString &written)
{
    static const QRegularExpression name(QStringLiteral("^([A-Za-z]{2,3})(?:[-_]([A-Za-z]{2}|[0-9]{3}))?$"));
    const QRegularExpressionMatch match = name.match(written.trimmed());
    if (!match.hasMatch())
        return {};
    const QString region = match.captured(2);
    // For example " en_us " gives "en-US", "DE" gives "de", and "es_419" gives "es-419".
    return region.isEmpty() ? match.captured(1).toLower()
                            : match.captured(1).toLower() + QLatin1Char('-') + region.toUpper();
}

} // namespace

QStringList SpellCheckLanguages(const QString &setting, const QString &localeName)
{
    QStringList languages;
    for (const QString &written : setting.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString language = languageName(written);
        // Duplicates are judged after normalising, so "en_US;en-us" gives one entry.
        if (!language.isEmpty() && !languages.contains(language))
            languages << language;
    }
    // A setting with text but no valid name gives an empty list, not the fallback: "xx-yyyy" or
    // ";" yields no languages.
    if (!languages.isEmpty() || !setting.trimmed().isEmpty())
        return languages;
    // A locale name such as "de_DE" passes the same pattern, while "C" does not and gives en-US.
    const QString ofLocale = languageName(localeName);
    return {ofLocale.isEmpty() ? FallbackLanguage : ofLocale};
}

QStringList ReadSpellCheckLanguages(const SettingsStore &settings)
{
    return SpellCheckLanguages(
        settings.get(SettingsAppName, QStringLiteral("Browsing"), QStringLiteral("SpellCheckLanguages"), QString()),
        QLocale::system().name());
}

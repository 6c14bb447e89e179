#include "platform/displayaddress.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

using Scripts = QSet<QChar::Script>;

// The scripts of a label's letters.
Scripts scriptsOf(const QString &label)
{
    Scripts scripts;
    for (const char32_t c : label.toUcs4()) {
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited)
            scripts.insert(script);
    }
    return scripts;
}

// One script, or Latin with those that Chinese, Japanese or Korean are written in together.
bool writtenInOneScript(const Scripts &scripts)
{
    static const QList<Scripts> together{
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hiragana, QChar::Script_Katakana},
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Bopomofo},
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hangul},
    };
    return scripts.size() <= 1
        || std::any_of(together.begin(), together.end(), [&scripts](const Scripts &set) { return set.contains(scripts); });
}

// Host names are in lower case by the time they are shown.
bool looksLatin(const QString &label)
{
    static const QString lookalikes = QStringLiteral(u"асԁеһіјӏорԛѕԝхуъьҽпгѵѡ");
    bool letters = false;
    for (const char32_t c : label.toUcs4()) {
        const QChar::Script script = QChar::script(c);
        if (script == QChar::Script_Common || script == QChar::Script_Inherited)
            continue;
        if (c > 0xFFFF || !lookalikes.contains(QChar(char16_t(c))))
            return false;
        letters = true;
    }
    return letters;
}

// Where names in Cyrillic are at home.
bool isCyrillic(const QString &topLevelDomain)
{
    static const QSet<QString> countries{"bg", "by", "kg", "kz", "mk", "mn", "rs", "ru", "su", "tj", "ua", "uz"};
    return countries.contains(topLevelDomain) || scriptsOf(topLevelDomain) == Scripts{QChar::Script_Cyrillic};
}

} // namespace

QString DisplayHost(const QString &host)
{
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty())
        return host;
    const QString ascii = QString::fromLatin1(ace);
    if (!ascii.startsWith(QLatin1String("xn--")) && !ascii.contains(QLatin1String(".xn--")))
        return ascii;
    const QString unicode = QUrl::fromAce(ace, QUrl::IgnoreIDNWhitelist);
    if (unicode.isEmpty())
        return ascii;
    QStringList labels = unicode.split(QLatin1Char('.'));
    // A name written with its final dot has an empty last label.
    if (labels.size() > 1 && labels.last().isEmpty())
        labels.removeLast();
    const QString topLevelDomain = labels.last();
    for (const QString &label : std::as_const(labels)) {
        if (!writtenInOneScript(scriptsOf(label)) || (looksLatin(label) && !isCyrillic(topLevelDomain)))
            return ascii;
    }
    return unicode;
}

QString DisplayAddress(const QUrl &url)
{
    QString text = url.toString();
    const QString shown = url.host();
    if (shown.isEmpty())
        return text;
    const QString host = DisplayHost(shown);
    if (host == shown)
        return text;
    // The authority follows the first "//"; the host, after the user's name and password.
    const QString userInfo = url.userInfo();
    const qsizetype at = text.indexOf(QLatin1String("//")) + 2 + (userInfo.isEmpty() ? 0 : userInfo.size() + 1);
    if (QStringView(text).mid(at, shown.size()) != shown)
        return QString::fromLatin1(url.toEncoded());
    return text.replace(at, shown.size(), host);
}

#include "browser/searchaddress.h"

#include "platform/addresstext.h"
#include "platform/appnames.h"
#include "platform/settingsstore.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// A word the address box may take for an intranet host, but which is meant as words.
bool isSearchWord(const QString &word)
{
    static const QRegularExpression hostMarks(QStringLiteral("[.:/\\\\\\[]"));
    return !word.contains(hostMarks) && word.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0;
}

} // namespace

QString AddressOrSearch(const QString &typed, const QString &searchAddress)
{
    const QString text = typed.trimmed();
    // Written with its scheme, an address is meant as one, even a broken one.
    if (text.isEmpty() || text.contains(QStringLiteral("://")))
        return typed;
    if (!AddressFromText(text).isEmpty() && !isSearchWord(text))
        return typed;
    QString address = searchAddress;
    return address.replace(QStringLiteral("%s"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
}

QString SearchAddress::addressFor(const QString &typed) const
{
    return AddressOrSearch(typed, m_settings.get(SettingsAppName, QStringLiteral("Browsing"),
                                                 QStringLiteral("SearchAddress"), DefaultSearchAddress));
}

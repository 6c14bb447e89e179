#include "platform/addresstext.h"

#include "platform/makersitescheme.h"

#include <QSet>

namespace {

// Schemes whose addresses name a host.
bool needsHost(const QString &scheme)
{
    static const QSet<QString> schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                       QStringLiteral("ws"), QStringLiteral("wss")};
    return schemes.contains(scheme);
}

} // namespace

QUrl AddressFromText(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // Written out with its scheme, an address is taken as it is or not at all: a guess would
    // only turn it into some other address.
    const QUrl url = typed.contains(QStringLiteral("://")) ? QUrl(typed) : QUrl::fromUserInput(typed);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    if (needsHost(url.scheme()) && url.host().isEmpty())
        return {};
    return url;
}

bool IsOpenableAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == MakerSiteScheme)
        return !url.host().isEmpty();
    return scheme == QStringLiteral("file") && url.path().startsWith(QLatin1Char('/'));
}

#include "platform/siteorigin.h"

#include <QUrl>

namespace {

constexpr int HttpPort = 80;
constexpr int HttpsPort = 443;

} // namespace

QString SiteOrigin(const QUrl &url)
{
    const QString scheme = url.scheme();
    const int defaultPort = scheme == QStringLiteral("https") ? HttpsPort
        : scheme == QStringLiteral("http")                    ? HttpPort
                                                              : -1;
    if (defaultPort < 0 || url.host().isEmpty())
        return {};
    // QUrl gives the host in lower case and in its ASCII form, as pages see it.
    QString host = url.host(QUrl::EncodeUnicode);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const int port = url.port(defaultPort);
    QString origin = scheme + QStringLiteral("://") + host;
    if (port != defaultPort)
        origin += QLatin1Char(':') + QString::number(port);
    return origin;
}

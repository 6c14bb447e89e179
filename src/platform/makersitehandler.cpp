/*
 * Registers the bundled site's URL scheme and serves its requests from Qt resources. Each
 * request's decoded path is mapped to a resource under :/makersite/, read whole into a buffer
 * owned by the job, and answered with a content type chosen by the file's suffix. A request for a
 * page named slow.htm is answered only after a fixed delay, guarded so that a job destroyed
 * meanwhile is not touched.
 */
#include "platform/makersitehandler.h"

#include "platform/makersitescheme.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void RegisterMakerSiteScheme()
{
    QWebEngineUrlScheme scheme(MakerSiteScheme.toLatin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

namespace {

QByteArray contentType(const QString &path)
{
    static const QHash<QString, QByteArray> types{
        {QStringLiteral("htm"), "text/html;charset=utf-8"}, {QStringLiteral("html"), "text/html;charset=utf-8"},
        {QStringLiteral("css"), "text/css;charset=utf-8"},  {QStringLiteral("js"), "text/javascript;charset=utf-8"},
        {QStringLiteral("svg"), "image/svg+xml"},           {QStringLiteral("png"), "image/png"},
        {QStringLiteral("txt"), "text/plain;charset=utf-8"},
    };
    // Unknown or missing suffixes fall back to application/octet-stream; the suffix is lowercased
    // first, so INDEX.HTM gets text/html.
    return types.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}

void reply(QWebEngineUrlRequestJob *job, const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Parenting the buffer to the job ties the body's lifetime to the job's.
    auto *body = new QBuffer(job);
    body->setData(file.readAll());
    job->reply(contentType(resource), body);
}

} // namespace

QString MakerSiteResource(const QString &decodedPath)
{
    QStringList parts;
    // "/a/../b/./c.htm" keeps a, b and c.htm, giving :/makersite/a/b/c.htm; empty parts from
    // doubled slashes are skipped too.
    for (const QString &part : decodedPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QStringLiteral(".") && part != QStringLiteral(".."))
            parts.append(part);
    }
    // A path of only slashes and dots, such as "/", maps to the index page.
    if (parts.isEmpty())
        parts.append(QStringLiteral("index.htm"));
    return QStringLiteral(":/makersite/") + parts.join(QLatin1Char('/'));
}

void MakerSiteHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QString resource = MakerSiteResource(job->requestUrl().path(QUrl::FullyDecoded));
    if (!resource.endsWith(QStringLiteral("/slow.htm"))) {
        reply(job, resource);
        return;
    }
    // The job is gone if the page stops loading before the delay has passed.
    QPointer<QWebEngineUrlRequestJob> pending(job);
    QTimer::singleShot(SlowPageDelayMs, this, [pending, resource] {
        // The QPointer reads null if the job was destroyed during the delay, and the reply is then
        // skipped.
        if (pending)
            reply(pending, resource);
    });
}

/*
 * Builds the engine's request for a program navigation, and posts a body to other schemes by
 * having the current page submit a generated form.
 */
#include "platform/pageloads.h"

#include "platform/browsercontrol.h"
#include "platform/requestaddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineScript>

QWebEngineHttpRequest HttpRequestOf(const NavigationRequest &request)
{
    QWebEngineHttpRequest http(RequestAddress(request.URL));
    // An empty body means a plain GET.
    if (!request.PostData.isEmpty()) {
        http.setMethod(QWebEngineHttpRequest::Post);
        http.setPostData(request.PostData);
    }
    // Headers arrive as "Name: value" lines joined by CRLF; a line with no colon, or one starting
    // with a colon, is skipped.
    for (const QString &line : request.Headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            http.setHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
    }
    return http;
}

void PostFromPage(QWebEnginePage &page, const QUrl &url, const QByteArray &body)
{
    const QString script = QStringLiteral(
        "(() => { const form = document.createElement('form'); form.method = 'post'; form.action = %1;"
        " for (const [name, value] of new URLSearchParams(%2)) {"
        "  const field = document.createElement('input'); field.type = 'hidden';"
        "  field.name = name; field.value = value; form.appendChild(field); }"
        " (document.body || document.documentElement).appendChild(form); form.submit(); })()");
    // Encodes the text as a one-item JSON array and strips the brackets, leaving a JavaScript
    // string literal with its quotes and escapes: a"b becomes "a\"b".
    const auto quoted = [](const QString &text) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    page.runJavaScript(script.arg(quoted(url.toString()), quoted(QString::fromUtf8(body))),
                       QWebEngineScript::ApplicationWorld);
}

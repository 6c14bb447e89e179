/*
 * Serves fixed pages over HTTP on the loopback address for tests. listen takes ownership of a
 * plain or TLS server and wires each accepted socket so that every readyRead calls serve again;
 * serve parses a request only once its head and declared body have fully arrived, then records it,
 * signals it and hands it to respond. respond picks the page by path, swaps in a 401 page when
 * Basic credentials do not match, and writes the answer at once or after the page's delay.
 */
#include "httpserver.h"

#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

HttpServer::HttpServer(QObject *parent) : QObject(parent) {}

HttpServer::~HttpServer() = default;

bool HttpServer::start(quint16 port)
{
    return listen(std::make_unique<QTcpServer>(), port);
}

bool HttpServer::startTls(const QSslConfiguration &tls)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    return listen(std::move(server), 0);
}

// A TLS server has a connection pending only once its handshake is over.
bool HttpServer::listen(std::unique_ptr<QTcpServer> server, quint16 port)
{
    // An earlier listener, if there was one, is destroyed here.
    m_server = std::move(server);
    QTcpServer *listening = m_server.get();
    // The loop drains every socket queued since the last signal; each socket deletes itself once
    // the peer disconnects.
    connect(listening, &QTcpServer::pendingConnectionAvailable, this, [this, listening] {
        while (QTcpSocket *socket = listening->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return m_server->listen(QHostAddress::LocalHost, port);
}

QString HttpServer::url(const QString &path) const
{
    // A null m_server casts to null, so before a start the URL says http and port 0.
    const bool tls = qobject_cast<const QSslServer *>(m_server.get());
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_server ? m_server->serverPort() : 0)
        .arg(path);
}

QList<HttpServer::Request> HttpServer::requestsFor(const QByteArray &path) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        if (request.path == path)
            found << request;
    }
    return found;
}

void HttpServer::serve(QTcpSocket *socket)
{
    // Waits for the whole head and body; the buffer stays in the socket until then.
    const QByteArray pending = socket->peek(socket->bytesAvailable());
    const qsizetype headEnd = pending.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = pending.left(headEnd).split('\n');
    // E.g. "GET /a?b=1 HTTP/1.1" gives method GET, path /a and query b=1; a request line missing
    // parts leaves those fields empty, since value() yields an empty array.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1).split('?').value(0);
    const qsizetype question = requestLine.value(1).indexOf('?');
    if (question >= 0)
        request.query = requestLine.value(1).mid(question + 1);
    // Header lines still end in \r after the split on \n, which trimmed() removes; lines with no
    // colon, or one at their start, are skipped, and a repeated header keeps its last value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unparsable Content-Length counts as 0.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // E.g. a head ending at offset 100 with Content-Length 10 needs 114 bytes; with fewer, nothing
    // is consumed and the next readyRead tries again.
    if (pending.size() < headEnd + 4 + length)
        return;
    // Only now are bytes taken from the socket; anything past this request stays in its buffer.
    socket->read(headEnd + 4);
    request.body = socket->read(length);
    m_requests << request;
    emit requestReceived(request);
    respond(socket, request);
}

void HttpServer::respond(QTcpSocket *socket, const Request &request)
{
    // Unknown paths get a 404 page with no delay.
    Page page = m_pages.value(request.path, Page{"<title>Not found</title>", "text/html", 0, 404});
    const bool authorized = page.credentials.isEmpty()
        || request.headers.value("authorization") == "Basic " + page.credentials.toBase64();
    // The 401 page replaces the whole page, so its delay, headers and location are dropped too.
    if (!authorized)
        page = Page{"<title>Who goes there?</title>", "text/html", 0, 401};
    // The QPointer makes a delayed send do nothing if the socket was deleted in the meantime.
    QPointer<QTcpSocket> target(socket);
    const auto send = [target, page] {
        if (!target)
            return;
        // For an endless page the announced length is 1000 times the body, so the client keeps
        // waiting for bytes that never come, and the connection below is left open.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(page.status) + " X\r\nContent-Type: " + page.contentType
            + "\r\nContent-Length: " + QByteArray::number(page.body.size() * (page.endless ? 1000 : 1))
            + "\r\nConnection: close\r\n";
        // Nothing is kept by the browser unless the page says otherwise.
        if (!page.headers.toLower().contains("cache-control:"))
            head += "Cache-Control: no-store\r\n";
        if (!page.location.isEmpty())
            head += "Location: " + page.location + "\r\n";
        head += page.headers;
        if (page.status == 401)
            head += "WWW-Authenticate: Basic realm=\"North Pole\"\r\n";
        target->write(head + "\r\n" + page.body);
        if (!page.endless)
            target->disconnectFromHost();
    };
    // The socket is the timer's context, so the send is skipped if the socket is destroyed before
    // the delay ends.
    if (page.delayMs > 0)
        QTimer::singleShot(page.delayMs, socket, send);
    else
        send();
}

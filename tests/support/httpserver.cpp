#include "httpserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

HttpServer::HttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool HttpServer::start(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString HttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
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
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1).split('?').value(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (pending.size() < headEnd + 4 + length)
        return;
    socket->read(headEnd + 4);
    request.body = socket->read(length);
    m_requests << request;
    emit requestReceived(request);
    respond(socket, request);
}

void HttpServer::respond(QTcpSocket *socket, const Request &request)
{
    Page page = m_pages.value(request.path, Page{"<title>Not found</title>", "text/html", 0, 404});
    const bool authorized = page.credentials.isEmpty()
        || request.headers.value("authorization") == "Basic " + page.credentials.toBase64();
    if (!authorized)
        page = Page{"<title>Who goes there?</title>", "text/html", 0, 401};
    QPointer<QTcpSocket> target(socket);
    const auto send = [target, page] {
        if (!target)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(page.status) + " X\r\nContent-Type: " + page.contentType
            + "\r\nContent-Length: " + QByteArray::number(page.body.size())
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
        target->disconnectFromHost();
    };
    if (page.delayMs > 0)
        QTimer::singleShot(page.delayMs, socket, send);
    else
        send();
}

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <memory>

class QSslConfiguration;

// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed pages by path, optional delays, and a
// record of every request it received.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    struct Page
    {
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        int delayMs = 0;
        int status = 200;
        QByteArray location; // for redirects
        // When set, the page asks for HTTP Basic authentication until a request carries these
        // credentials ("user:password").
        QByteArray credentials;
        // Further header lines, each ending in "\r\n".
        QByteArray headers;
        // The body comes, announced as a thousand times its length, and then nothing more:
        // a response that never ends.
        bool endless = false;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        // What came after the "?", as sent.
        QByteArray query;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // On a port of its own choosing, or on port.
    bool start(quint16 port = 0);
    // Serves HTTPS with this certificate and key instead.
    bool startTls(const QSslConfiguration &tls);
    QString url(const QString &path = QString()) const;
    void setPage(const QByteArray &path, const Page &page) { m_pages.insert(path, page); }
    void setHtml(const QByteArray &path, const QByteArray &html) { m_pages.insert(path, Page{html}); }

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsFor(const QByteArray &path) const;

signals:
    void requestReceived(const HttpServer::Request &request);

private:
    void serve(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);

    bool listen(std::unique_ptr<QTcpServer> server, quint16 port);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QByteArray, Page> m_pages;
    QList<Request> m_requests;
};

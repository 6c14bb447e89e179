// A page of 200 requests on the real engine, with the request interceptor and both lists, with
// an interceptor that asks nothing, and with none: the time from asking for the page until it has loaded, runs of both taking turns so
// that the machine's other work falls on both alike.

#include "../history/percentile.h"
#include "blocking/contentblocker.h"
#include "httpserver.h"
#include "platform/requestinterceptor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cstdio>

namespace {

constexpr int Requests = 200;

double loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    return load.readAll().split(' ').value(0).toDouble();
}

// A page of its own pictures, scripts and styles, with a share of them on another site at
// addresses the lists block.
QByteArray pageOf(const QString &otherSite, int blockedShare)
{
    QByteArray html = "<!doctype html><title>Many</title>";
    for (int i = 0; i < Requests; ++i) {
        const bool ad = blockedShare > 0 && i % (100 / blockedShare) == 0;
        const QByteArray n = QByteArray::number(i);
        if (ad)
            html += "<img src='" + otherSite.toUtf8() + "/ads/banners/" + n + ".gif'>";
        else if (i % 10 == 1)
            html += "<script src='/js/app" + n + ".js'></script>";
        else if (i % 10 == 2)
            html += "<link rel='stylesheet' href='/css/site" + n + ".css'>";
        else
            html += "<img src='/images/photo" + n + ".png'>";
    }
    return html;
}

// The engine's own cost of asking: every request goes through the user's thread, and none is
// matched.
class AskingNothing : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &) override {}
};

double loadMs(QWebEnginePage &page, const QUrl &url)
{
    QElapsedTimer timer;
    bool done = false;
    const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, [&done] { done = true; });
    timer.start();
    page.load(url);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    std::printf("load average before: %.2f\n", loadAverage());

    HttpServer server;
    server.start();
    const QString other = QString(server.url()).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    server.setHtml("/clean.htm", pageOf(other, 0));
    server.setHtml("/ads.htm", pageOf(other, 20));
    for (int i = 0; i < Requests; ++i) {
        const QByteArray n = QByteArray::number(i);
        server.setPage("/images/photo" + n + ".png", HttpServer::Page{QByteArray(64, 'x'), "image/png"});
        server.setPage("/js/app" + n + ".js", HttpServer::Page{"var x" + n + " = 1;", "text/javascript"});
        server.setPage("/css/site" + n + ".css", HttpServer::Page{"p{margin:0}", "text/css"});
        server.setPage("/ads/banners/" + n + ".gif", HttpServer::Page{QByteArray(64, 'x'), "image/gif"});
    }

    QTemporaryDir cache;
    ContentBlocker blocker({true, {DefaultFilterLists, {}, cache.filePath(QStringLiteral("filters.bin"))}});
    blocker.start();
    // Waits for the lists, as the first request of a page would.
    blocker.blocks(QUrl(QStringLiteral("https://example.com/")), QUrl(QStringLiteral("https://example.com/")),
                   RequestType::Script);

    struct Mode
    {
        const char *name;
        QWebEngineProfile *profile;
        QWebEnginePage *page;
    };
    QList<Mode> modes;
    for (const char *name : {"blocking off", "asking only", "blocking on "}) {
        auto *profile = new QWebEngineProfile(&app);
        profile->setHttpCacheType(QWebEngineProfile::NoCache);
        if (name == std::string_view("asking only"))
            profile->setUrlRequestInterceptor(new AskingNothing(profile));
        else if (name == std::string_view("blocking on "))
            profile->setUrlRequestInterceptor(new RequestInterceptor(blocker, profile));
        modes << Mode{name, profile, new QWebEnginePage(profile, profile)};
    }
    for (const char *path : {"/clean.htm", "/ads.htm"}) {
        QList<QList<double>> times(modes.size());
        for (int run = -1; run < runs; ++run) {
            for (int m = 0; m < modes.size(); ++m) {
                const double ms = loadMs(*modes[m].page, QUrl(server.url(QString::fromLatin1(path)) + "?run="
                                                              + QString::number(run)));
                // The first run of each warms the engine up.
                if (run >= 0)
                    times[m] << ms;
            }
        }
        for (int m = 0; m < modes.size(); ++m) {
            std::printf("%s %s: median %.1f ms, p90 %.1f ms over %d runs\n", path, modes[m].name,
                        percentile(times[m], 0.5), percentile(times[m], 0.9), runs);
        }
    }
    std::printf("load average after: %.2f\n", loadAverage());
    for (const Mode &mode : modes)
        delete mode.page;
    return 0;
}

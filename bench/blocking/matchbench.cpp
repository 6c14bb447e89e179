// The filter matcher with the lists a user has by default: compiling them from text, writing and
// loading the compact form, memory, and the match of each of a set of request addresses made
// from the lists' own hosts and the shapes of common pages.

#include "../history/percentile.h"
#include "blocking/filterset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Measures the filter matcher from start to finish. It reads each list's text, compiles the lists
// into one FilterSet, encodes that set to a file and decodes it back from a memory map, reporting
// wall time, thread processor time and resident growth for each step. It then builds a seeded set
// of requests from the hosts the lists themselves name. Every request goes through the loaded set
// once to warm up and once timed, and the block share and latency percentiles are printed. The
// load average before and after shows how busy the machine was during the run.
const QStringList DefaultLists{
    QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easylist.txt"),
    QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easyprivacy.txt")};

// One call to match: the address asked for, the page that asks for it, and the kind of resource.
struct Request
{
    std::string url;
    std::string page;
    RequestType type;
};

// Resident set size in KiB, taken from the number after the six-character "VmRSS:" label and
// before its unit. Returns 0 if the file can't be read or has no such line, which would make every
// memory difference below meaningless.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The hosts of "||host^" filters (the lists' ad and tracker servers) and the sites that rules
// name (the pages those lists were written for).
void collectHosts(const QByteArray &list, QList<QByteArray> &servers, QList<QByteArray> &sites)
{
    for (const QByteArray &raw : list.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("||")) {
            const qsizetype end = line.indexOf('^');
            const QByteArray host = line.mid(2, end - 2);
            // Without a '^' the end is -1, and "||^" gives 2; both fail end > 2. So only a
            // non-empty host before the first '^' is kept, e.g. "||ads.example^$third-party"
            // yields "ads.example". Wildcards and paths are not single hosts and are skipped.
            // Duplicates stay, so a host named often is picked more often.
            if (end > 2 && !host.contains('*') && !host.contains('/'))
                servers << host;
        }
        // Hiding rules look like "a.example,~b.example##selector". A position of 0 is a generic
        // "##" rule that names no site. Negated, wildcarded or dotless domains are skipped.
        const qsizetype hide = line.indexOf("##");
        if (hide > 0) {
            for (const QByteArray &site : line.left(hide).split(',')) {
                if (!site.startsWith('~') && site.contains('.') && !site.contains('*'))
                    sites << site;
            }
        }
    }
}

// Adds 20 requests per invented page until count is reached: 12 to the page's own site, 3 to fixed
// public CDN addresses and 5 to a listed server. The fixed seed gives the same set on every run.
// The final resize trims the last page: count 100010 builds 5001 pages, 100020 requests, then cuts
// 10.
std::vector<Request> makeRequests(const QList<QByteArray> &servers, const QList<QByteArray> &sites, int count)
{
    QRandomGenerator random(29);
    // Returns by value, so callers can change what it gives without touching the list.
    const auto pick = [&random](const auto &list) { return list.at(random.bounded(int(list.size()))); };
    const QList<QByteArray> sections{"news", "world", "sport", "recipes", "tech", "video", "blog", "shop"};
    const QList<QByteArray> trackerPaths{"",
                                         "js/analytics.js",
                                         "pixel.gif?id=%1&ref=https%3A%2F%2Fexample.com%2F",
                                         "collect?v=1&tid=UA-%1-1&cid=555",
                                         "tag/js/gpt.js",
                                         "ads/300x250.html?slot=%1",
                                         "sdk/v2/loader.min.js",
                                         "b/ss?c1=2&c2=%1"};
    struct Shape
    {
        const char *path;
        RequestType type;
    };
    const QList<Shape> ownShapes{{"static/css/main.%1.css", RequestType::Stylesheet},
                                 {"static/js/app.%1.js", RequestType::Script},
                                 {"images/2024/12/photo-%1.jpg", RequestType::Image},
                                 {"wp-content/uploads/2024/11/header-%1-1024x576.png", RequestType::Image},
                                 {"api/v1/comments?article=%1", RequestType::XmlHttpRequest},
                                 {"fonts/opensans-regular.woff2?v=%1", RequestType::Font},
                                 {"assets/video/clip-%1.mp4", RequestType::Media},
                                 {"embed/player/%1", RequestType::Subdocument}};
    const QList<Shape> cdnShapes{{"https://cdn.jsdelivr.net/npm/swiper@11.0.%1/swiper-bundle.min.js", RequestType::Script},
                                 {"https://fonts.gstatic.com/s/roboto/v30/KFOmCnqEu92Fr1Mu%1.woff2", RequestType::Font},
                                 {"https://ajax.googleapis.com/ajax/libs/jquery/3.6.%1/jquery.min.js", RequestType::Script},
                                 {"https://i.ytimg.com/vi/dQw4w9Wg%1/hqdefault.jpg", RequestType::Image},
                                 {"https://cdnjs.cloudflare.com/ajax/libs/font-awesome/6.%1.0/css/all.min.css",
                                  RequestType::Stylesheet}};
    const QList<RequestType> trackerTypes{RequestType::Script, RequestType::Image, RequestType::XmlHttpRequest,
                                          RequestType::Subdocument, RequestType::Ping};
    std::vector<Request> requests;
    requests.reserve(count);
    while (int(requests.size()) < count) {
        const QByteArray site = pick(sites);
        const QByteArray page = "https://www." + site + '/' + pick(sections) + "/story-"
            + QByteArray::number(random.bounded(100000)) + ".html";
        // A page: a dozen of its own files, a few from shared servers, a handful to ad and
        // tracker servers.
        for (int i = 0; i < 12; ++i) {
            const Shape shape = pick(ownShapes);
            // Numbers up to 100000 make most own-site addresses distinct, so matching can't rely
            // on repeats.
            const QByteArray path = QByteArray(shape.path).replace("%1", QByteArray::number(random.bounded(100000)));
            requests.push_back({("https://www." + site + '/' + path).toStdString(), page.toStdString(), shape.type});
        }
        for (int i = 0; i < 3; ++i) {
            const Shape shape = pick(cdnShapes);
            // Only ten variants per CDN shape, so these addresses repeat often.
            requests.push_back({QByteArray(shape.path).replace("%1", QByteArray::number(random.bounded(10))).toStdString(),
                                page.toStdString(), shape.type});
        }
        for (int i = 0; i < 5; ++i) {
            // replace works on the copy returned by pick; trackerPaths keeps its "%1" for the next
            // pick.
            const QByteArray path = pick(trackerPaths).replace("%1", QByteArray::number(random.bounded(1000000)));
            requests.push_back({("https://" + pick(servers) + '/' + path).toStdString(), page.toStdString(),
                                pick(trackerTypes)});
        }
    }
    requests.resize(count);
    return requests;
}

// Processor time of this thread: what the work took, whatever else the machine was doing.
double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds combined into milliseconds as a double.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The first field of /proc/loadavg, the one-minute average; 0 if the file can't be read.
double loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    return load.readAll().split(' ').value(0).toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument is the number of requests, and later arguments are list paths. std::atoi
    // turns text that isn't a number into 0.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QStringList paths = argc > 2 ? app.arguments().mid(2) : DefaultLists;
    std::printf("load average before: %.2f\n", loadAverage());

    QList<QByteArray> texts;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        texts << file.readAll();
    }

    // Taken before compiling, so beforeLoad - before is the growth that compiling from text
    // caused.
    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    double cpu = threadMs();
    FilterSet compiled;
    std::size_t network = 0, hiding = 0, skipped = 0;
    for (const QByteArray &text : texts) {
        // Each list's counts are added into one total. finish runs once, after the last addList,
        // and before encode or match.
        const ListCounts counts = compiled.addList(std::string_view(text.constData(), std::size_t(text.size())));
        network += counts.network;
        hiding += counts.hiding;
        skipped += counts.skippedTotal();
    }
    compiled.finish();
    const double compileMs = timer.nsecsElapsed() / 1e6;
    const double compileCpuMs = threadMs() - cpu;
    std::printf("lists: %lld; network filters %zu, hiding rules %zu, left out %zu\n", qlonglong(paths.size()), network,
                hiding, skipped);
    std::printf("compile from text: %.1f ms (processor %.1f ms)\n", compileMs, compileCpuMs);

    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("filters.bin"));
    timer.restart();
    // QSaveFile writes to a temporary file and puts it at cachePath only on commit. The time shown
    // covers encode and the write.
    QSaveFile cache(cachePath);
    cache.open(QIODevice::WriteOnly);
    const std::string form = compiled.encode();
    cache.write(form.data(), qint64(form.size()));
    cache.commit();
    std::printf("compact form: %.1f MiB, written in %.1f ms\n", form.size() / 1048576.0, timer.nsecsElapsed() / 1e6);

    // Taken while compiled is still alive, so loadedKiB counts only what mapping and decoding add.
    const long beforeLoad = residentKiB();
    timer.restart();
    cpu = threadMs();
    QFile input(cachePath);
    input.open(QIODevice::ReadOnly);
    // Mapped, as the program reads it.
    const uchar *bytes = input.map(0, input.size());
    std::optional<FilterSet> loaded =
        FilterSet::decode(std::string_view(reinterpret_cast<const char *>(bytes), std::size_t(input.size())));
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const double loadCpuMs = threadMs() - cpu;
    const long loadedKiB = residentKiB() - beforeLoad;
    if (!loaded) {
        std::fprintf(stderr, "the compact form did not load\n");
        return 1;
    }
    std::printf("load of the compact form: %.1f ms (processor %.1f ms)\n", loadMs, loadCpuMs);
    // The counted figure comes from compiled, the set built from text, not from the one that was
    // loaded.
    std::printf("matcher memory: %.1f MiB counted; resident growth: %.1f MiB loading the compact form (its "
                "bytes read included), %.1f MiB compiling from text\n",
                compiled.bytes() / 1048576.0, loadedKiB / 1024.0, (beforeLoad - before) / 1024.0);

    // Servers and sites are pooled over all lists, so a page from one list can make requests to
    // servers from another.
    QList<QByteArray> servers, sites;
    for (const QByteArray &text : texts)
        collectHosts(text, servers, sites);
    const std::vector<Request> requests = makeRequests(servers, sites, count);

    // A first pass warms the caches as a running program's would be.
    for (const Request &request : requests)
        loaded->match(request.url, request.page, request.type);
    QList<double> micros;
    micros.reserve(qsizetype(requests.size()));
    int blocked = 0;
    timespec start{}, end{};
    // Wall time per call on the monotonic clock. E.g. start 5 s + 999999000 ns and end 6 s + 1000
    // ns give 1e6 − 999998 = 2 µs.
    for (const Request &request : requests) {
        clock_gettime(CLOCK_MONOTONIC, &start);
        const NetworkVerdict verdict = loaded->match(request.url, request.page, request.type);
        clock_gettime(CLOCK_MONOTONIC, &end);
        micros << (end.tv_sec - start.tv_sec) * 1e6 + (end.tv_nsec - start.tv_nsec) / 1e3;
        // The comparison adds 1 for a block and 0 otherwise.
        blocked += verdict.decision == NetworkVerdict::Decision::Block;
    }
    double total = 0;
    for (const double us : micros)
        total += us;
    std::printf("requests: %zu, blocked %d (%.0f%%)\n", requests.size(), blocked, 100.0 * blocked / requests.size());
    // percentile at 1.0 is printed as the maximum.
    std::printf("match: median %.2f us, p99 %.2f us, mean %.2f us, max %.1f us\n", percentile(micros, 0.5),
                percentile(micros, 0.99), total / micros.size(), percentile(micros, 1.0));
    std::printf("load average after: %.2f\n", loadAverage());
    return 0;
}

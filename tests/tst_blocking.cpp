// The filter matcher and element hiding as plain code: each syntax element and option of the
// lists on a table of requests, the real lists read with what they leave out, the compact form
// kept and refused, and the program's rules for what is never blocked.

#include "blocking/contentblocker.h"
#include "blocking/filterloading.h"
#include "blocking/filterset.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets a RequestType travel in the QVariant cells of a QTest data table, so the _data functions
// can add it as a column and QFETCH can read it back.
Q_DECLARE_METATYPE(RequestType)

namespace {

// Builds a matcher from one list's text. Every other test that adds lists does the same: addList
// first, then finish, and only then match or styleSheet.
FilterSet filtersOf(const QByteArray &text)
{
    FilterSet set;
    // The view points into the caller's bytes and holds no copy; those bytes stay alive for the
    // whole call.
    set.addList(std::string_view(text.constData(), std::size_t(text.size())));
    set.finish();
    return set;
}

// Only a Block decision counts as blocked. Any other decision the verdict carries reads as not
// blocked here, so the tables can only tell block from no block.
bool blocked(const FilterSet &set, const QByteArray &url, const QByteArray &page, RequestType type)
{
    return set.match(url.toStdString(), page.toStdString(), type).decision == NetworkVerdict::Decision::Block;
}

// True only when the file opens and every byte is written; a short write fails too. WriteOnly
// truncates an existing file, which the loading test relies on when it cuts the cache in half.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Filters for the policy rows: every request to the ad host, and documents of another.
const QByteArray PolicyFilters = "||ads.example^\n||popunder.example^$document\n";

} // namespace

// Each slot with a _data twin is run once per row of that table. The rest run once and build their
// own filters, files and blockers.
class TestBlocking : public QObject
{
    Q_OBJECT

private slots:
    void networkFilters_data();
    void networkFilters();
    void elementHiding_data();
    void elementHiding();
    void realLists();
    void compactForm();
    void loading();
    void neverBlocked_data();
    void neverBlocked();
    void stoppedPages();
    void countsAndAllowances();
};

// Each row gives the filter text, the request's address, the address of the page that made it, the
// request's type, and whether it must be blocked. Unless a row says otherwise, the page is on
// news.example.
void TestBlocking::networkFilters_data()
{
    QTest::addColumn<QByteArray>("filters");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<RequestType>("type");
    QTest::addColumn<bool>("blocked");

    const QByteArray page = "https://news.example/story.html";
    const auto script = RequestType::Script;
    const auto image = RequestType::Image;

    // A filter starting with "||" holds for the host and any subdomain of it. It does not hold for
    // a host that only ends in the same letters, a host that goes on past "^", or the name
    // standing in the path.
    QTest::newRow("host") << QByteArray("||tracker.test^") << QByteArray("https://tracker.test/p.js") << page << script << true;
    QTest::newRow("host, subdomain") << QByteArray("||tracker.test^") << QByteArray("https://a.b.tracker.test/p.js") << page
                           << script << true;
    QTest::newRow("host, lookalike") << QByteArray("||tracker.test^") << QByteArray("https://eviltracker.test/p.js") << page
                           << script << false;
    QTest::newRow("host, longer name") << QByteArray("||tracker.test^") << QByteArray("https://tracker.test.example/p.js")
                             << page << script << false;
    QTest::newRow("host, in the path") << QByteArray("||tracker.test^") << QByteArray("https://cdn.example/tracker.test/p.js")
                             << page << script << false;
    QTest::newRow("host and path") << QByteArray("||cdn.example/ads/") << QByteArray("https://img.cdn.example/ads/x.png")
                         << page << image << true;
    // A single "|" ties the filter to the very start of the address. The same text inside the
    // query string does not match.
    QTest::newRow("start anchor") << QByteArray("|https://ad.") << QByteArray("https://ad.server.example/") << page << image
                        << true;
    QTest::newRow("start anchor, elsewhere") << QByteArray("|https://ad.") << QByteArray("https://x.example/?u=https://ad.x")
                                   << page << image << false;
    // A trailing "|" ties it to the end, so anything after, even a query, stops the match.
    QTest::newRow("end anchor") << QByteArray("/banner.gif|") << QByteArray("https://x.example/img/banner.gif") << page << image
                      << true;
    QTest::newRow("end anchor, query after") << QByteArray("/banner.gif|") << QByteArray("https://x.example/banner.gif?x=1")
                                   << page << image << false;
    // "*" spans any run of characters, slashes included, so two path segments fit between the
    // parts, but the parts must still come in order.
    QTest::newRow("wildcard") << QByteArray("/ads/*/banner") << QByteArray("https://x.example/ads/2024/12/banner.png") << page
                    << image << true;
    QTest::newRow("wildcard, wrong order") << QByteArray("/ads/*/banner") << QByteArray("https://x.example/banner/ads/1")
                                 << page << image << false;
    // "^" matches a separator such as "?" or the end of the address, never a letter. So
    // "adservers" fails, and a filter ending in "^" still matches an address that ends right
    // there.
    QTest::newRow("separator") << QByteArray("/adserver^") << QByteArray("https://x.example/adserver?id=1") << page << script
                     << true;
    QTest::newRow("separator, letters go on") << QByteArray("/adserver^") << QByteArray("https://x.example/adservers/1")
                                    << page << script << false;
    QTest::newRow("separator at the end") << QByteArray("||tracker.test/pixel^") << QByteArray("https://tracker.test/pixel")
                                << page << image << true;
    QTest::newRow("plain text in the middle") << QByteArray("-ad-banner.") << QByteArray("https://x.example/top-ad-banner.jpg")
                                    << page << image << true;
    // Letters are compared without case unless the filter carries $match-case.
    QTest::newRow("case ignored") << QByteArray("/AdFrame.") << QByteArray("https://x.example/adframe.html") << page
                        << RequestType::Subdocument << true;
    QTest::newRow("match-case") << QByteArray("/AdFrame.$match-case") << QByteArray("https://x.example/adframe.html") << page
                      << RequestType::Subdocument << false;
    QTest::newRow("match-case, same case") << QByteArray("/AdFrame.$match-case") << QByteArray("https://x.example/AdFrame.html")
                                 << page << RequestType::Subdocument << true;
    // A filter between slashes is a regular expression. Here it needs exactly 32 hex digits as a
    // path segment, so four digits fail. Options may follow the closing slash after "$".
    QTest::newRow("regex") << QByteArray("/\\/[0-9a-f]{32}\\/invoke\\.js/")
                 << QByteArray("https://x.example/0123456789abcdef0123456789abcdef/invoke.js") << page << script
                 << true;
    QTest::newRow("regex, no match") << QByteArray("/\\/[0-9a-f]{32}\\/invoke\\.js/")
                           << QByteArray("https://x.example/0123/invoke.js") << page << script << false;
    QTest::newRow("regex with options") << QByteArray("/^https?:\\/\\/cdn\\.[a-z]+\\.test\\//$script,third-party")
                              << QByteArray("https://cdn.ads.test/x.js") << page << script << true;
    QTest::newRow("regex with options, wrong type") << QByteArray("/^https?:\\/\\/cdn\\.[a-z]+\\.test\\//$script,third-party")
                                          << QByteArray("https://cdn.ads.test/x.png") << page << image << false;
    // Forty "a" with no "b" after them. The row expects no block and must finish within the test
    // run, so the matcher cannot spin on this expression.
    QTest::newRow("regex that backtracks without end") << QByteArray("/(a+)+b/") << QByteArray("https://x.example/" + QByteArray(40, 'a'))
                                             << page << script << false;
    QTest::newRow("third-party") << QByteArray("||widgets.test^$third-party") << QByteArray("https://widgets.test/w.js") << page
                       << script << true;
    QTest::newRow("third-party, same site") << QByteArray("||widgets.test^$third-party")
                                  << QByteArray("https://widgets.test/w.js") << QByteArray("https://www.widgets.test/")
                                  << script << false;
    QTest::newRow("third-party, registrable domain") << QByteArray("||static.example.co.uk^$third-party")
                                           << QByteArray("https://static.example.co.uk/a.js")
                                           << QByteArray("https://www.example.co.uk/") << script << false;
    QTest::newRow("third-party, public suffix apart") << QByteArray("||a.co.uk^$third-party")
                                            << QByteArray("https://a.co.uk/x.js") << QByteArray("https://b.co.uk/")
                                            << script << true;
    // "~third-party" turns the option round: only requests to the page's own site match.
    QTest::newRow("first party only") << QByteArray("/track.js$~third-party") << QByteArray("https://news.example/track.js")
                            << page << script << true;
    QTest::newRow("first party only, third party") << QByteArray("/track.js$~third-party")
                                         << QByteArray("https://other.test/track.js") << page << script << false;
    // A type option limits the filter to those types; "~type" takes the type out and leaves all
    // others. Of the long type list, only the websocket type is tried.
    QTest::newRow("type") << QByteArray("||media.test^$image") << QByteArray("https://media.test/a.png") << page << image
                << true;
    QTest::newRow("type, other type") << QByteArray("||media.test^$image") << QByteArray("https://media.test/a.js") << page
                            << script << false;
    QTest::newRow("types") << QByteArray("||media.test^$stylesheet,font,media,websocket,ping,other,xmlhttprequest")
                 << QByteArray("https://media.test/socket") << page << RequestType::WebSocket << true;
    QTest::newRow("type excluded") << QByteArray("||media.test^$~image") << QByteArray("https://media.test/a.png") << page
                         << image << false;
    QTest::newRow("type excluded, other type") << QByteArray("||media.test^$~image") << QByteArray("https://media.test/a.js")
                                     << page << script << true;
    // A filter with no type never blocks a page itself. Only an explicit $document reaches
    // Document requests, and a $document filter touches nothing else.
    QTest::newRow("no type, no document") << QByteArray("||media.test^") << QByteArray("https://media.test/")
                                << QByteArray("https://media.test/") << RequestType::Document << false;
    QTest::newRow("document") << QByteArray("||popunder.test^$document") << QByteArray("https://popunder.test/")
                    << QByteArray("https://popunder.test/") << RequestType::Document << true;
    QTest::newRow("document, only documents") << QByteArray("||popunder.test^$document") << QByteArray("https://popunder.test/a.js")
                                    << page << script << false;
    // $domain= tests the page, not the request. It holds for the named domain and its subdomains;
    // "~" excludes one. "example|~news.example" keeps the parent but drops the child, so a
    // news.example page is not blocked.
    QTest::newRow("domain") << QByteArray("/sponsor.js$domain=news.example") << QByteArray("https://cdn.test/sponsor.js") << page
                  << script << true;
    QTest::newRow("domain, subdomain of it") << QByteArray("/sponsor.js$domain=news.example")
                                   << QByteArray("https://cdn.test/sponsor.js")
                                   << QByteArray("https://www.news.example/") << script << true;
    QTest::newRow("domain, other page") << QByteArray("/sponsor.js$domain=news.example")
                              << QByteArray("https://cdn.test/sponsor.js") << QByteArray("https://blog.test/") << script
                              << false;
    QTest::newRow("domain excluded") << QByteArray("/sponsor.js$domain=~news.example")
                           << QByteArray("https://cdn.test/sponsor.js") << page << script << false;
    QTest::newRow("domain excluded, other page") << QByteArray("/sponsor.js$domain=~news.example")
                                       << QByteArray("https://cdn.test/sponsor.js") << QByteArray("https://blog.test/")
                                       << script << true;
    QTest::newRow("domain, subdomain excluded") << QByteArray("/sponsor.js$domain=example|~news.example")
                                      << QByteArray("https://cdn.test/sponsor.js") << page << script << false;
    // An "@@" exception lifts a block only where its own pattern and options match; elsewhere the
    // block stands.
    QTest::newRow("exception") << QByteArray("||ads.test^\n@@||ads.test/allowed/") << QByteArray("https://ads.test/allowed/a.js")
                     << page << script << false;
    QTest::newRow("exception, elsewhere") << QByteArray("||ads.test^\n@@||ads.test/allowed/")
                                << QByteArray("https://ads.test/other/a.js") << page << script << true;
    QTest::newRow("exception with options") << QByteArray("||ads.test^\n@@||ads.test^$image,domain=news.example")
                                  << QByteArray("https://ads.test/a.png") << page << image << false;
    QTest::newRow("exception with options, other type") << QByteArray("||ads.test^\n@@||ads.test^$image,domain=news.example")
                                              << QByteArray("https://ads.test/a.js") << page << script << true;
    // $important wins over any exception. A $document exception on the page's site frees every
    // request that page makes.
    QTest::newRow("important beats exception") << QByteArray("||ads.test^$important\n@@||ads.test^")
                                     << QByteArray("https://ads.test/a.js") << page << script << true;
    QTest::newRow("document exception") << QByteArray("||ads.test^\n@@||news.example^$document")
                              << QByteArray("https://ads.test/a.js") << page << script << false;
    QTest::newRow("document exception, other page") << QByteArray("||ads.test^\n@@||news.example^$document")
                                          << QByteArray("https://ads.test/a.js") << QByteArray("https://blog.test/")
                                          << script << true;
    // Filters with options the program does not carry out are dropped whole, so they block
    // nothing. An exception with an unknown option is dropped as well, so the block it would lift
    // stays.
    QTest::newRow("redirect ignored") << QByteArray("||ads.test^$redirect=noopjs") << QByteArray("https://ads.test/a.js") << page
                            << script << false;
    QTest::newRow("csp ignored") << QByteArray("||ads.test^$csp=script-src 'none'") << QByteArray("https://ads.test/") << page
                       << script << false;
    QTest::newRow("removeparam ignored") << QByteArray("$removeparam=utm_source") << QByteArray("https://x.example/?utm_source=a")
                               << page << script << false;
    QTest::newRow("unknown exception ignored") << QByteArray("||ads.test^\n@@||ads.test^$popup")
                                     << QByteArray("https://ads.test/a.js") << page << script << true;
    // A line starting with "!" is a comment.
    QTest::newRow("comment") << QByteArray("! ||ads.test^") << QByteArray("https://ads.test/a.js") << page << script << false;
}

// Each row is checked twice: on the set built from text, and on the same set after an encode and
// decode round trip.
void TestBlocking::networkFilters()
{
    QFETCH(QByteArray, filters);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, page);
    QFETCH(RequestType, type);
    QFETCH(bool, blocked);
    const FilterSet set = filtersOf(filters);
    // The leading "::" names the helper function, since the fetched bool called blocked hides it
    // in this scope.
    QCOMPARE(::blocked(set, url, page, type), blocked);
    // The compact form says the same.
    const std::optional<FilterSet> loaded = FilterSet::decode(set.encode());
    QVERIFY(loaded);
    QCOMPARE(::blocked(*loaded, url, page, type), blocked);
}

// Each row lists selectors that must appear in the page's style sheet and text that must not
// appear anywhere in it; the tests are on substrings.
void TestBlocking::elementHiding_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("shown");

    // The rules hold generic ones, rules for one site, a site rule with a subdomain taken out, an
    // exception for one site, and a generic rule cancelled by a generic exception.
    const QByteArray rules = "##.ad-banner\n##div[id^=\"sponsor\"]\n##.tile:not(.kept)\nnews.example##.promo\n"
                             "~blog.news.example,news.example##.teaser\nshop.test#@#.ad-banner\n"
                             "##.gone-everywhere\n#@#.gone-everywhere\n";
    // On an unrelated site only the generic rules apply. ".gone-everywhere" never appears, since
    // its exception holds on every site.
    QTest::newRow("generic") << rules << QByteArray("https://other.test/") << QStringList{".ad-banner", "div[id^=\"sponsor\"]", ".tile:not(.kept)"}
                             << QStringList{".promo", ".teaser", ".gone-everywhere"};
    QTest::newRow("site") << rules << QByteArray("https://www.news.example/a") << QStringList{".ad-banner", ".promo", ".teaser"}
                          << QStringList{};
    // The "~blog.news.example" entry removes ".teaser" from that subdomain only. ".promo", made
    // for news.example, still reaches it.
    QTest::newRow("site excluded") << rules << QByteArray("https://blog.news.example/") << QStringList{".promo"}
                                   << QStringList{".teaser"};
    QTest::newRow("exception") << rules << QByteArray("https://shop.test/") << QStringList{"div[id^=\"sponsor\"]"}
                               << QStringList{".ad-banner"};
    // $elemhide on the page's site removes all hiding. $generichide removes only rules not tied to
    // a site, so ".promo" stays.
    QTest::newRow("elemhide exception") << rules + "@@||news.example^$elemhide" << QByteArray("https://news.example/")
                                        << QStringList{} << QStringList{".ad-banner", ".promo"};
    QTest::newRow("generichide exception") << rules + "@@||news.example^$generichide"
                                           << QByteArray("https://news.example/") << QStringList{".promo"}
                                           << QStringList{".ad-banner"};
    // Procedural selectors, scriptlets and rules that set styles are left out altogether; no word
    // of them may reach the sheet.
    QTest::newRow("left out") << QByteArray("news.example#?#.x:has-text(Ad)\nnews.example##+js(noeval)\n"
                                            "news.example##.a{color:red}\n")
                              << QByteArray("https://news.example/") << QStringList{} << QStringList{"has-text", "noeval", "color"};
}

void TestBlocking::elementHiding()
{
    QFETCH(QByteArray, rules);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, shown);
    const FilterSet set = filtersOf(rules);
    const QString sheet = QString::fromStdString(set.styleSheet(page.toStdString()));
    for (const QString &selector : hidden)
        QVERIFY2(sheet.contains(selector), qPrintable(selector));
    for (const QString &selector : shown)
        QVERIFY2(!sheet.contains(selector), qPrintable(selector));
    // A selector the engine does not know takes only its own rule down.
    if (hidden.contains(".tile:not(.kept)"))
        QVERIFY(sheet.contains(".tile:not(.kept){display:none!important}"));
}

// Reads every default list from disk, so the test fails if one of them cannot be opened. Each
// list's counts are added into one total, with the left-out lines merged reason by reason.
void TestBlocking::realLists()
{
    FilterSet set;
    ListCounts all;
    for (const QString &path : DefaultFilterLists) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray text = file.readAll();
        const ListCounts counts = set.addList(std::string_view(text.constData(), std::size_t(text.size())));
        all.network += counts.network;
        all.hiding += counts.hiding;
        for (const auto &[reason, count] : counts.skipped)
            all.skipped[reason] += count;
    }
    set.finish();
    qInfo("network filters %zu, hiding rules %zu, left out %zu", all.network, all.hiding, all.skippedTotal());
    for (const auto &[reason, count] : all.skipped)
        qInfo("  left out, %s: %zu", reason.c_str(), count);
    // Some 130,000 lines, most of them network filters, some 23,000 hiding rules.
    QVERIFY(all.network > 80000);
    QVERIFY(all.hiding > 15000);
    // What the program does not do is left out and counted, never half applied.
    for (const char *reason : {"popup", "redirect", "csp", "procedural", "scriptlet"})
        QVERIFY2(all.skipped.count(reason) && all.skipped.at(reason) > 0, reason);
    // Left-out lines must stay under a tenth of the network filters.
    QVERIFY(all.skippedTotal() < all.network / 10);

    const QByteArray page = "https://www.news.example/story.html";
    // Known tracker and ad scripts and an ad banner path are blocked. A page's own photo and a
    // library script from a public CDN are not.
    QVERIFY(blocked(set, "https://www.google-analytics.com/analytics.js", page, RequestType::Script));
    QVERIFY(blocked(set, "https://securepubads.g.doubleclick.net/tag/js/gpt.js", page, RequestType::Script));
    QVERIFY(blocked(set, "https://www.news.example/ads/banners/top.gif", page, RequestType::Image));
    QVERIFY(!blocked(set, "https://www.news.example/images/photo.jpg", page, RequestType::Image));
    QVERIFY(!blocked(set, "https://cdn.jsdelivr.net/npm/swiper@11/swiper-bundle.min.js", page, RequestType::Script));
    QVERIFY(QString::fromStdString(set.styleSheet(page.toStdString())).contains("display:none"));
}

// The encoded form must reject every cut-short copy of itself and survive random damage.
void TestBlocking::compactForm()
{
    const FilterSet set = filtersOf("||ads.test^\n/banner/*$image\n/\\/x[0-9]+\\.js/\n##.ad\nnews.example##.promo\n");
    const std::string form = set.encode();
    // Every cut and every changed byte is refused or loads something sound: a damaged cache
    // is compiled anew, never a crash.
    for (std::size_t size = 0; size < form.size(); size += std::max<std::size_t>(1, form.size() / 64))
        QVERIFY(!FilterSet::decode(std::string_view(form).substr(0, size)));
    // A fixed seed makes every run apply the same 2000 damages. Each one changes a single byte,
    // sometimes to its old value.
    QRandomGenerator random(29);
    for (int i = 0; i < 2000; ++i) {
        std::string damaged = form;
        damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
        // A damaged form that decodes must still answer a match and a style sheet without
        // crashing; what it answers is not checked.
        if (const std::optional<FilterSet> loaded = FilterSet::decode(damaged)) {
            loaded->match("https://ads.test/banner/a.png", "https://news.example/", RequestType::Image);
            loaded->styleSheet("https://news.example/");
        }
    }
}

void TestBlocking::loading()
{
    QTemporaryDir dir;
    const QString list = dir.filePath("list.txt");
    const QString own = dir.filePath("own.txt");
    QVERIFY(writeFile(list, "||ads.test^\n"));
    QVERIFY(writeFile(own, "||mine.test^\n"));
    // The sources are the lists, one of which does not exist; the user's own file; and the cache
    // path. The cache's folder does not exist yet either.
    const FilterSources sources{{list, dir.filePath("missing.txt")}, own, dir.filePath("cache/filters.bin")};
    const auto blocks = [](const LoadedFilters &loaded, const char *url) {
        return loaded.filters->match(url, "https://news.example/", RequestType::Script).decision
            == NetworkVerdict::Decision::Block;
    };

    LoadedFilters first = LoadFilters(sources);
    // A missing list is reported by path while the others still load.
    QCOMPARE(first.missing, QStringList{dir.filePath("missing.txt")});
    QVERIFY(first.cacheProblem.isEmpty());
    QVERIFY(QFile::exists(sources.cache));
    QVERIFY(blocks(first, "https://ads.test/a.js") && blocks(first, "https://mine.test/a.js"));

    // The same files: the compact form is used, whatever the lists would say now.
    const QByteArray cached = [&] {
        QFile file(sources.cache);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    QVERIFY(LoadFilters(sources).filters);

    // A list that changed compiles anew.
    QVERIFY(writeFile(own, "||other.test^\n# longer than before\n"));
    LoadedFilters changed = LoadFilters(sources);
    QVERIFY(!blocks(changed, "https://mine.test/a.js") && blocks(changed, "https://other.test/a.js"));

    // A damaged cache is compiled over.
    QVERIFY(writeFile(sources.cache, cached.left(cached.size() / 2)));
    QVERIFY(blocks(LoadFilters(sources), "https://other.test/a.js"));

    // A cache that cannot be written is said, and the filters work all the same.
    const FilterSources unwritable{{list}, {}, dir.filePath("list.txt/filters.bin")};
    LoadedFilters kept = LoadFilters(unwritable);
    QVERIFY(!kept.cacheProblem.isEmpty());
    QVERIFY(blocks(kept, "https://ads.test/a.js"));
}

// Runs against PolicyFilters: ads.example is blocked for every request, popunder.example only as a
// page.
void TestBlocking::neverBlocked_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QUrl>("page");
    QTest::addColumn<RequestType>("type");
    QTest::addColumn<bool>("blocked");

    const QUrl page("https://news.example/");
    // Only a request made by a web page can be blocked. A request with no page, the program's own
    // scheme as page or as request, and a page from a file are all left alone.
    QTest::newRow("a page's request") << QUrl("https://ads.example/a.js") << page << RequestType::Script << true;
    QTest::newRow("a request of no page") << QUrl("https://ads.example/a.js") << QUrl() << RequestType::Other << false;
    QTest::newRow("a page itself, filter for requests") << QUrl("https://ads.example/") << QUrl("https://ads.example/")
                                                        << RequestType::Document << false;
    QTest::newRow("a page itself, document filter") << QUrl("https://popunder.example/")
                                                    << QUrl("https://popunder.example/") << RequestType::Document << true;
    QTest::newRow("program's own page") << QUrl("https://ads.example/a.js")
                                        << QUrl("quillfern://www.quillfern.com/products/") << RequestType::Script
                                        << false;
    QTest::newRow("program's own address") << QUrl("quillfern://ads.example/a.js") << page << RequestType::Script
                                           << false;
    QTest::newRow("a file") << QUrl("https://ads.example/a.js") << QUrl("file:///home/user/page.html")
                            << RequestType::Script << false;
}

void TestBlocking::neverBlocked()
{
    QFETCH(QUrl, url);
    QFETCH(QUrl, page);
    QFETCH(RequestType, type);
    QFETCH(bool, blocked);
    QTemporaryDir home;
    QVERIFY(writeFile(home.path() + "/list.txt", PolicyFilters));
    // The first field switches blocking on; the off blocker below passes false. Here the own file
    // and the cache path are left empty.
    ContentBlocker blocker({true, {{home.path() + "/list.txt"}, {}, {}}});
    blocker.start();
    QCOMPARE(blocker.blocks(url, page, type), blocked);
    // documentBlock gives a reason only for a page that was blocked as a Document.
    QCOMPARE(blocker.documentBlock(url).has_value(), blocked && type == RequestType::Document);
}

// A page stopped by a filter for whole pages: what stopped it is told with its list, from the
// compact form as from the text, and the user may go on to it once.
void TestBlocking::stoppedPages()
{
    QTemporaryDir home;
    QVERIFY(writeFile(home.path() + "/first.txt", "||ads.example^\n"));
    QVERIFY(writeFile(home.path() + "/second.txt", PolicyFilters));
    const FilterSources sources{{home.path() + "/first.txt", home.path() + "/second.txt"}, {}, home.path() + "/f.bin"};
    const QUrl popunder("https://popunder.example/deal#now");
    // Two blockers in turn on the same sources and cache path. The labels name the first pass as
    // compiled from text and the second as read from the compact form, and both must give the same
    // filter and list.
    for (const char *form : {"compiled from text", "from the compact form"}) {
        ContentBlocker blocker({true, sources});
        blocker.start();
        QVERIFY2(blocker.blocks(popunder, popunder, RequestType::Document), form);
        // Asked without the "#now" fragment, the block is still found.
        const std::optional<ContentBlocker::DocumentBlock> why = blocker.documentBlock(QUrl("https://popunder.example/deal"));
        QVERIFY2(why, form);
        QCOMPARE(why->filter, QString("||popunder.example^$document"));
        // The reason names the list whose filter stopped the page. The first list's ||ads.example^
        // does not match this host.
        QCOMPARE(why->list, home.path() + "/second.txt");

        // passOnce lets exactly the next Document request through, and leaves no reason recorded.
        // The request after that is blocked again.
        blocker.passOnce(popunder);
        QVERIFY(!blocker.blocks(popunder, popunder, RequestType::Document));
        QVERIFY(!blocker.documentBlock(popunder));
        QVERIFY(blocker.blocks(popunder, popunder, RequestType::Document));
    }
}

void TestBlocking::countsAndAllowances()
{
    QTemporaryDir home;
    QVERIFY(writeFile(home.path() + "/list.txt", PolicyFilters + "##.ad\n"));
    // One list exists and gone.txt does not.
    ContentBlocker blocker({true, {{home.path() + "/list.txt", home.path() + "/gone.txt"}, {}, {}}});
    QSignalSpy problems(&blocker, &ContentBlocker::problem);
    blocker.start();
    const QUrl page("https://news.example/story#top");
    // news.example is in no filter, so its page loads.
    QVERIFY(!blocker.blocks(page, page, RequestType::Document));
    for (int i = 0; i < 3; ++i)
        QVERIFY(blocker.blocks(QUrl("https://ads.example/a.js"), page, RequestType::Script));
    // Three blocked scripts count on the page, whatever its fragment.
    QCOMPARE(blocker.blockedOn(QUrl("https://news.example/story")), 3);
    // Loaded again, the page counts from nought.
    blocker.blocks(page, page, RequestType::Document);
    QCOMPARE(blocker.blockedOn(page), 0);
    QVERIFY(blocker.styleSheet(page).contains(".ad"));

    QSignalSpy chosen(&blocker, &ContentBlocker::allowanceChosen);
    blocker.setAllowedOn(page, true);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().at(0).toString(), QString("https://news.example"));
    QVERIFY(!blocker.blocks(QUrl("https://ads.example/a.js"), page, RequestType::Script));
    QVERIFY(blocker.styleSheet(page).isEmpty());
    QVERIFY(blocker.blocks(QUrl("https://ads.example/a.js"), QUrl("http://news.example/"), RequestType::Script));
    blocker.setAllowedOn(page, false);
    QVERIFY(blocker.blocks(QUrl("https://ads.example/a.js"), page, RequestType::Script));

    // The missing list is said once.
    QTRY_COMPARE(problems.size(), 1);
    QVERIFY(problems.first().at(0).toString().contains("gone.txt"));

    // With blocking off, the same list blocks nothing and hides nothing.
    ContentBlocker off({false, {{home.path() + "/list.txt"}, {}, {}}});
    off.start();
    QVERIFY(!off.blocks(QUrl("https://ads.example/a.js"), page, RequestType::Script));
    QVERIFY(off.styleSheet(page).isEmpty());
}

// Runs the tests with a QCoreApplication and no widgets.
QTEST_GUILESS_MAIN(TestBlocking)
#include "tst_blocking.moc"

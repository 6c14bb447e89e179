// Load and save of the sites file with many cards, in the real main window on fake browser
// instances.
//   bench_cards [COUNT [RUNS]]     timings, default 1000 cards and 21 runs; prints medians in ms
//   bench_cards write FILE COUNT   writes a sites file of COUNT cards (for the start-up benchmark)

#include "cards/sitecards.h"
#include "cards/sitesfile.h"
#include "fakeplatform.h"
#include "window/formmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Cards as people make them: a page address and its title, lying in the margins.
QList<SiteCard> someCards(int count)
{
    QList<SiteCard> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        cards.append(SiteCard{qint16(i % 10 + 1),
                              QStringLiteral("https://www.example.test/holidays/page-%1.htm?from=bulb").arg(i),
                              QStringLiteral("Holiday page number %1 – gifts & cookies").arg(i),
                              qint16(4 + (i * 7) % 40), qint16(60 + (i * 13) % 380)});
    }
    return cards;
}

double medianMs(QList<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const qsizetype n = nanoseconds.size();
    const double middle = n % 2 ? double(nanoseconds[n / 2]) : (nanoseconds[n / 2 - 1] + nanoseconds[n / 2]) / 2.0;
    return middle / 1e6;
}

// Runs one measurement RUNS times; each run may prepare untimed first.
double timed(int runs, const std::function<void()> &prepare, const std::function<void()> &measured)
{
    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        times.append(timer.nsecsElapsed());
    }
    return medianMs(times);
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is shown: the window only holds the cards.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The figures are printed; what Qt has to say about the offscreen platform is not wanted.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("write")) {
        const int count = args.value(2).toInt();
        if (args.size() != 3 || count < 0 || count > MaxCardCount) {
            std::fprintf(stderr, "usage: bench_cards write FILE COUNT\n");
            return 2;
        }
        return WriteSitesFile(args[1], someCards(count)) ? 0 : 1;
    }
    const int count = args.value(0, QStringLiteral("1000")).toInt();
    const int runs = args.value(1, QStringLiteral("21")).toInt();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sites.evg"));
    const QList<SiteCard> cards = someCards(count);
    const QByteArray bytes = EncodeSitesFile(cards);
    WriteSitesFile(path, cards);

    const double encode = timed(runs, [] {}, [&] { EncodeSitesFile(cards); });
    const double decode = timed(runs, [] {}, [&] { DecodeSitesFile(bytes); });

    // Loading makes every card's image in a new window; saving writes the file beside the old
    // one, syncs it to the disk and puts it in place.
    FakePlatform fake;
    std::unique_ptr<FormMain> form;
    const double load = timed(
        runs,
        [&] {
            form.reset();
            form = std::make_unique<FormMain>(fake.platform, QStringLiteral("http://maker.test"),
                                              CardsGlobals{15, 15, path});
        },
        [&] { form->cards().LoadSiteCards(); });
    const double save = timed(runs, [] {}, [&] { form->SaveDesktopCards(); });
    if (form->cards().CardCount() != count || ReadSitesFile(path).cards != cards) {
        std::fprintf(stderr, "the cards did not come back\n");
        return 1;
    }

    // The window's own start, from nothing to its first full drawing, without and with the
    // cards, taken in turns after one start of each that is not counted.
    const auto windowStart = [&](const QString &sites) {
        form.reset();
        QElapsedTimer timer;
        timer.start();
        form = std::make_unique<FormMain>(fake.platform, QStringLiteral("http://maker.test"), CardsGlobals{15, 15, sites});
        form->DoInit();
        form->grab();
        return timer.nsecsElapsed();
    };
    const QString none = dir.filePath(QStringLiteral("none.evg"));
    windowStart(none);
    windowStart(path);
    QList<qint64> without, with;
    for (int run = 0; run < runs; ++run) {
        without.append(windowStart(none));
        with.append(windowStart(path));
    }
    const double startWithout = medianMs(without);
    const double startWith = medianMs(with);

    std::printf("%d cards, file %lld bytes, median of %d runs (ms):\n", count, qlonglong(bytes.size()), runs);
    std::printf("  encode %.3f  decode %.3f  load into the window %.3f  save (with sync) %.3f\n", encode, decode,
                load, save);
    std::printf("  window start to first drawing: without cards %.3f, with the cards %.3f\n", startWithout, startWith);
    return 0;
}

// Address completion with a large history: the time from a key press in the address box until
// the list for the text typed so far is shown and painted, through the program's own history
// thread and list, on a database of VISITS pages.
//   bench_history_completion [VISITS [WORDS]]   default 100000 pages, 60 words typed
// Words are typed a letter at a time, 120 ms apart (a quick typist), each letter measured.

#include "history/addresscompletion.h"
#include "history/historythread.h"
#include "history/visitstore.h"

#include "percentile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

const QStringList Words{
    QStringLiteral("snow"),   QStringLiteral("winter"),  QStringLiteral("gift"),    QStringLiteral("cookie"),
    QStringLiteral("recipe"), QStringLiteral("tree"),    QStringLiteral("light"),   QStringLiteral("candle"),
    QStringLiteral("music"),  QStringLiteral("news"),    QStringLiteral("weather"), QStringLiteral("market"),
    QStringLiteral("travel"), QStringLiteral("train"),   QStringLiteral("ticket"),  QStringLiteral("garden"),
    QStringLiteral("forest"), QStringLiteral("mountain"), QStringLiteral("river"),  QStringLiteral("lake"),
    QStringLiteral("kitchen"), QStringLiteral("bread"),  QStringLiteral("cheese"),  QStringLiteral("sweater"),
    QStringLiteral("scarf"),  QStringLiteral("glove"),   QStringLiteral("sled"),    QStringLiteral("skate"),
    QStringLiteral("library"), QStringLiteral("story"),  QStringLiteral("poem"),    QStringLiteral("song"),
};

// Pages as a year of browsing leaves them: a few thousand sites, pages with words in their
// paths and titles, a handful visited often, most once, over the last year.
void fill(const QString &path, int pages)
{
    {
        VisitStore store(QStringLiteral("schema"), path);
        store.open();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO pages (url, address, title, visits, typed, last_visit)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"));
    QRandomGenerator random(1225);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < pages; ++i) {
        const QString a = Words[random.bounded(Words.size())];
        const QString b = Words[random.bounded(Words.size())];
        const QString host = QStringLiteral("%1%2.example").arg(Words[random.bounded(Words.size())]).arg(i % 3000);
        const QString address = QStringLiteral("%1/%2/%3-%4.html").arg(host, a, b).arg(i);
        const int visits = random.bounded(100) < 5 ? 1 + random.bounded(60) : 1 + random.bounded(2);
        insert.addBindValue(QStringLiteral("https://www.") + address);
        insert.addBindValue(address);
        insert.addBindValue(QStringLiteral("The %1 and the %2, part %3").arg(a, b).arg(i));
        insert.addBindValue(visits);
        insert.addBindValue(random.bounded(100) < 10 ? 1 : 0);
        insert.addBindValue(now - random.bounded(365 * 24 * 3600));
        insert.exec();
    }
    db.commit();
    db.close();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int pages = arguments.value(1, QStringLiteral("100000")).toInt();
    const int words = arguments.value(2, QStringLiteral("60")).toInt();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    QElapsedTimer filling;
    filling.start();
    fill(path, pages);
    std::printf("%d pages written in %.1f s\n", pages, filling.elapsed() / 1000.0);

    HistoryThread history(path);
    history.start();
    history.finish();
    QWidget host;
    host.resize(800, 600);
    QLineEdit edit(&host);
    edit.setGeometry(20, 1, 760, 28);
    AddressCompletion completion(edit, host, history);
    auto *list = host.findChild<QListWidget *>();
    host.show();
    host.activateWindow();
    edit.setFocus();
    QTest::qWaitForWindowActive(&host);

    QRandomGenerator random(24);
    QList<double> times;
    int unanswered = 0;
    for (int w = 0; w < words; ++w) {
        edit.clear();
        completion.close();
        const QString word = Words[random.bounded(Words.size())].left(1 + random.bounded(4));
        for (const QChar letter : word) {
            QSignalSpy shown(&completion, &AddressCompletion::shown);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(&edit, letter.toLatin1());
            if (!shown.wait(2000)) {
                ++unanswered;
                continue;
            }
            list->repaint();
            times << timer.nsecsElapsed() / 1e6;
            QTest::qWait(120 - qMin<int>(120, int(timer.elapsed())));
        }
    }
    std::printf("key press to list shown, %lld key presses (%d without a list): median %.1f ms, "
                "90th percentile %.1f ms, worst %.1f ms   (goal: under 30 ms at the 90th percentile)\n",
                qint64(times.size()), unanswered, percentile(times, 0.5), percentile(times, 0.9),
                percentile(times, 1.0));
    return 0;
}

// COUNT Qt WebEngine views on one page, stacked in one window as big as the screen with only
// the last one visible, as the program keeps its browser windows; each view has the size the
// program's browser area has. Prints "ready" once every view has loaded and the settle time
// has passed, then runs until it is killed; the driver measures it meanwhile. With "asleep LIVE",
// the views are put to sleep once loaded as the program puts its windows to sleep, with the
// engine's lifecycle states alone: the LIVE - 1 most recent hidden views frozen, the older ones
// discarded; the settle time starts then.

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const bool known = argc == 5 || (argc == 7 && QByteArray(argv[5]) == "asleep");
    const int count = known ? QByteArray(argv[1]).toInt() : 0;
    const QList<QByteArray> size = known ? QByteArray(argv[4]).split('x') : QList<QByteArray>();
    const bool asleep = argc == 7;
    const int live = asleep ? QByteArray(argv[6]).toInt() : count;
    if (count < 1 || size.size() != 2 || live < 1) {
        qWarning("usage: bench_memory_minimal COUNT URL SETTLE_MS WIDTHxHEIGHT [asleep LIVE]");
        return 2;
    }
    const QUrl url = QUrl::fromUserInput(QString::fromLocal8Bit(argv[2]));
    const int settleMs = QByteArray(argv[3]).toInt();
    const QSize viewSize(size[0].toInt(), size[1].toInt());

    QWebEngineProfile profile(QStringLiteral("bench"));
    // Declared after the profile, so the pages are gone before it.
    QWidget window;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();

    int loading = count;
    QList<QWebEngineView *> views;
    const auto allLoaded = [&views, asleep, live, settleMs] {
        // Newest last; the last is the one shown.
        for (qsizetype i = views.size() - 2; asleep && i >= 0; --i) {
            QWebEnginePage *page = views[i]->page();
            page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
            if (views.size() - 1 - i >= live)
                page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
        }
        QTimer::singleShot(settleMs, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
    };
    QWebEngineView *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        auto *view = new QWebEngineView(&window);
        views.append(view);
        view->setPage(new QWebEnginePage(&profile, view));
        view->resize(viewSize);
        QObject::connect(view, &QWebEngineView::loadFinished, &app, [&loading, &allLoaded, done = false]() mutable {
            if (done)
                return;
            done = true;
            if (--loading == 0)
                allLoaded();
        });
        view->show();
        view->raise();
        if (previous)
            previous->hide();
        previous = view;
        view->load(url);
    }
    return app.exec();
}

// COUNT Qt WebEngine views on one page, stacked in one window as big as the screen with only
// the last one visible, as the program keeps its browser windows; each view has the size the
// program's browser area has. Prints "ready" once every view has loaded and the settle time
// has passed, then runs until it is killed; the driver measures it meanwhile.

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
    const int count = argc == 5 ? QByteArray(argv[1]).toInt() : 0;
    const QList<QByteArray> size = argc == 5 ? QByteArray(argv[4]).split('x') : QList<QByteArray>();
    if (count < 1 || size.size() != 2) {
        qWarning("usage: bench_memory_minimal COUNT URL SETTLE_MS WIDTHxHEIGHT");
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
    QWebEngineView *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        auto *view = new QWebEngineView(&window);
        view->setPage(new QWebEnginePage(&profile, view));
        view->resize(viewSize);
        QObject::connect(view, &QWebEngineView::loadFinished, &app, [&loading, settleMs, done = false]() mutable {
            if (done)
                return;
            done = true;
            if (--loading == 0) {
                QTimer::singleShot(settleMs, [] {
                    std::printf("ready\n");
                    std::fflush(stdout);
                });
            }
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

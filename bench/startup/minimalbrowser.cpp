// The least a Qt WebEngine browser does to show a page: one view as big as the screen, on a
// named profile kept on disk as the program's is. The start-up benchmark compares against it.

#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: bench_minimal_browser URL");
        return 2;
    }

    QWebEngineProfile profile(QStringLiteral("bench"));
    // Declared after the profile, so the page is gone before it.
    QWebEngineView view;
    view.setPage(new QWebEnginePage(&profile, &view));
    view.setGeometry(QGuiApplication::primaryScreen()->geometry());
    view.show();
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    return app.exec();
}

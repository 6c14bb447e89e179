#pragma once

#include "browser/browserwindowset.h"
#include "fakeplatform.h"
#include "httpserver.h"
#include "platform/engineschemes.h"
#include "platform/keychainvault.h"
#include "platform/screenmetrics.h"
#include "platform/settingsstore.h"
#include "platform/webengine.h"
#include "shell/startup.h"
#include "testhome.h"
#include "window/formmain.h"

#include <QApplication>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class PageDialog;
class QWebEngineView;

// How long a page may take on the real engine, on a busy machine.
inline constexpr int LoadTimeout = 20000;

// A page whose whole top-left corner is one link or button, so a click there needs no layout.
// Once it has drawn its first frames, and so takes input, it asks the server for /ready.
QByteArray cornerPage(const QByteArray &title, const QByteArray &element);

// The texts of a spy on BrowserControl::StatusTextChange, in order.
QStringList statusTexts(const QSignalSpy &spy);

// Clicks the dialog's button of that text.
void press(PageDialog *dialog, const QString &button);

// The real program on the real engine, its maker site pointed at the test's own server.
struct Browsing
{
    // With a data folder given, the browser keeps its files there rather than in a fresh one;
    // with a port, the test's pages are served there, as a run before served them.
    explicit Browsing(const std::function<void(HttpServer &)> &pages, const QString &dataHome = {},
                      quint16 port = 0);

    FormMain &form() const { return *startup->mainWindow(); }
    BrowserWindowSet &windows() const { return form().browserWindows(); }
    const BrowserWindow &record(qint16 index = 1) const { return windows().gBrowserWindows(index); }
    // The engine's view of a browser window, and the widget that takes its input.
    QWebEngineView *view(qint16 index = 1) const;
    QWidget *page(qint16 index = 1) const;
    // The page's dialog while one is open.
    PageDialog *dialog(qint16 index = 1) const;
    QPoint inBrowser(int x, int y) const;
    bool idle(qint16 index = 1) const;
    // Types an address of the test server into the address box and presses Enter.
    void go(const QString &path) const;
    void click(const QPoint &pos) const;
    // Clicks the corner of a corner page once it takes input.
    bool clickCorner(int readyCount = 1) const;
    // The window is shown and active, and the page has the keyboard.
    bool focusPage(qint16 index = 1) const;

    TestHome home;
    HttpServer server;
    FakeMessageBox messages;
    FixedClock clock;
    SystemRandom random;
    QtScreenMetrics screen;
    QtSettingsStore settings;
    CountingBeep beep;
    ScriptedMci mci;
    FixedDiskSpace disk;
    ScriptedPrintSetup printing;
    RecordingNotifier notifier;
    RecordingFiles files;
    KeychainVault passwords;
    // Views go before their engine's profile: destroyed in the reverse order.
    std::unique_ptr<WebEngine> engine;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Startup> startup;
    bool ok = false;
};

// The value of an expression in the page's own world, on the first window's page.
QString evaluated(const Browsing &b, const QString &expression);

// The steps of a test that run from the event loop, whichever loop runs it. The engine waits for
// the answer to a leave prompt in an event loop of its own, which a test that waits cannot leave
// until the prompt is answered: all that a test does while one is open happens in steps.
class Steps : public QObject
{
public:
    explicit Steps(const Browsing &browsing);

    // act runs once ready() holds, after the steps before it.
    Steps &then(std::function<bool()> ready, std::function<void()> act);
    Steps &then(std::function<void()> act);
    // Notes a failure, to be reported once the steps are over.
    void check(bool condition, const QString &what);
    void start();
    // All steps have run, or one waited in vain; then every dialog still coming is dismissed,
    // so that the test gets out of their loops.
    bool over() const { return m_next == m_steps.size() || !failure.isEmpty(); }

    QString failure;

private:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void poll();

    const Browsing &m_browsing;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_timer;
    qint64 m_waitedMs = 0;
};

// A suite on the real engine: the maker site's scheme is known to the engine before the
// application starts, and the engine shares its drawing contexts.
#define EVERGLEAM_ENGINE_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char *argv[])                                                                               \
    {                                                                                                              \
        RegisterEngineSchemes();                                                                                 \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                \
        QApplication app(argc, argv);                                                                              \
        TestClass test;                                                                                            \
        return QTest::qExec(&test, argc, argv);                                                                    \
    }

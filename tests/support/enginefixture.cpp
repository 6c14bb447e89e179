/*
 * Starts the whole program in a test against a local HTTP server. Browsing builds the platform,
 * serves a start page and exposes the server's address to Startup through an environment variable.
 * It then runs Startup and offers helpers that reach the window's browsers, pages and dialogs.
 * Steps runs a queue of ready/act pairs from a 20 ms timer, so a test can follow asynchronous page
 * behaviour without blocking the event loop.
 */
#include "enginefixture.h"

#include "platform/browsercontrol.h"
#include "platform/pagedialog.h"
#include "shell/paths.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

QByteArray cornerPage(const QByteArray &title, const QByteArray &element)
{
    // The page requests /ready only after two animation frames, so the request count tells a test
    // the page has been drawn. The corner element fills 300 x 150 at the page's top-left.
    return "<!doctype html><html><head><title>" + title + "</title><style>"
           "#corner{position:absolute;left:0;top:0;width:300px;height:150px;display:block}</style></head>"
           "<body>" + element + "<script>requestAnimationFrame(() => requestAnimationFrame(() => "
           "fetch('/ready')))</script></body></html>";
}

QStringList statusTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts << args.value(0).toString();
    return texts;
}

void press(PageDialog *dialog, const QString &button)
{
    for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
        if (candidate->text() == button)
            candidate->click();
    }
}

Browsing::Browsing(const std::function<void(HttpServer &)> &pages, const QString &dataHome, quint16 port)
{
    // Set before the engine is made, so the run's data goes under the given home.
    if (!dataHome.isEmpty())
        qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    engine = std::make_unique<WebEngine>(GetWindowsDir() + QStringLiteral("engine/"));
    platform = std::make_unique<Platform>(
        Platform{*engine, messages, clock, random, screen, settings, beep,
                 mci, disk, printing, notifier, files, passwords});
    server.start(port);
    server.setHtml("/products/evergleambrowser/startup-10.htm", cornerPage("Start", "<p>Welcome</p>"));
    pages(server);
    // The variable is set only while Startup::Main runs and is removed right after.
    qputenv("EVERGLEAM_MAKER_SITE", server.url().toLocal8Bit());
    startup = std::make_unique<Startup>(*platform);
    ok = startup->Main();
    qunsetenv("EVERGLEAM_MAKER_SITE");
}

QString evaluated(const Browsing &b, const QString &expression)
{
    QString result;
    bool done = false;
    // runJavaScript answers asynchronously. qWaitFor spins the event loop until the callback sets
    // done or LoadTimeout passes, in which case the empty string is returned.
    b.view()->page()->runJavaScript(expression, [&](const QVariant &value) {
        result = value.toString();
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, LoadTimeout);
    return result;
}

QWebEngineView *Browsing::view(qint16 index) const
{
    // A browser instance belongs to its view.
    return qobject_cast<QWebEngineView *>(windows().Browser(index)->parent());
}

QWidget *Browsing::page(qint16 index) const
{
    QWebEngineView *v = view(index);
    // The focus proxy, when the view has one, is the widget that takes the page's input.
    return v->focusProxy() ? v->focusProxy() : v;
}

PageDialog *Browsing::dialog(qint16 index) const
{
    PageDialog *open = view(index)->findChild<PageDialog *>();
    // A dialog that exists but is hidden counts as none.
    return open && open->isVisible() ? open : nullptr;
}

QPoint Browsing::inBrowser(int x, int y) const
{
    return QPoint(form().layout().BrowserLeft + x, form().layout().BrowserTop + y);
}

bool Browsing::idle(qint16 index) const
{
    // Idle needs three things together: no busy count in the record, no busy engine, and the
    // Reload button showing.
    return record(index).BusyCount == 0 && !windows().Browser(index)->Busy() && record(index).ReloadShown;
}

void Browsing::go(const QString &path) const
{
    form().EditUrl->setText(server.url(path));
    QTest::keyClick(form().EditUrl, Qt::Key_Return);
}

void Browsing::click(const QPoint &pos) const
{
    QTest::mouseClick(form().windowHandle(), Qt::LeftButton, {}, pos);
}

bool Browsing::clickCorner(int readyCount) const
{
    // readyCount counts /ready requests, so the second drawn page needs 2. The click at (40, 40)
    // then lands inside the corner element.
    if (!QTest::qWaitFor([&] { return server.requestsFor("/ready").size() >= readyCount; }, LoadTimeout))
        return false;
    click(inBrowser(40, 40));
    return true;
}

bool Browsing::focusPage(qint16 index) const
{
    form().activateWindow();
    // The page can take focus only once the window is active, so a window that never activates
    // fails the call.
    if (!QTest::qWaitForWindowActive(&form()))
        return false;
    windows().Browser(index)->focusPage();
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == page(index); }, LoadTimeout);
}

Steps::Steps(const Browsing &browsing) : m_browsing(browsing)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &Steps::poll);
}

Steps &Steps::then(std::function<bool()> ready, std::function<void()> act)
{
    m_steps.append(Step{std::move(ready), std::move(act)});
    return *this;
}

Steps &Steps::then(std::function<void()> act)
{
    return then([] { return true; }, std::move(act));
}

void Steps::check(bool condition, const QString &what)
{
    // Only the first failure's text is kept; later checks cannot overwrite it.
    if (!condition && failure.isEmpty())
        failure = what;
}

void Steps::start()
{
    m_timer.start();
}

void Steps::poll()
{
    // Once failed, the timer keeps ticking and each tick only dismisses open dialogs, ticking any
    // checkbox in them. No further step runs.
    if (!failure.isEmpty()) {
        for (PageDialog *dialog : m_browsing.form().findChildren<PageDialog *>()) {
            if (auto *stop = dialog->findChild<QCheckBox *>())
                stop->setChecked(true);
            dialog->dismiss();
        }
        return;
    }
    if (m_next == m_steps.size()) {
        m_timer.stop();
        return;
    }
    const Step &step = m_steps[m_next];
    if (!step.ready()) {
        // Waiting is counted in timer ticks, so a step fails after about LoadTimeout / 20 ticks
        // without becoming ready. A ready step resets the count.
        m_waitedMs += m_timer.interval();
        if (m_waitedMs > LoadTimeout)
            failure = QStringLiteral("step %1 waited in vain").arg(m_next + 1);
        return;
    }
    m_waitedMs = 0;
    // Each step's act runs exactly once; the next tick starts on the following step.
    ++m_next;
    step.act();
}

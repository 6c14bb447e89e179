#include "history/windowsession.h"

#include "browser/browserwindowset.h"
#include "history/historythread.h"
#include "history/startchoice.h"
#include "history/windowrestore.h"
#include "platform/browsercontrol.h"

#include <QCoreApplication>
#include <QFile>

WindowSession::WindowSession(BrowserWindowSet &windows, HistoryThread &history,
                             const QString &path, QObject *parent)
    : QObject(parent), m_windows(windows), m_history(history), m_path(path)
{
    m_throttle.setSingleShot(true);
    connect(&m_throttle, &QTimer::timeout, this, &WindowSession::write);
    // A run that lasts this long no longer counts as one that ended at once.
    m_settle.setSingleShot(true);
    m_settle.setInterval(EarlyEndSeconds * 1000);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_run.settled = true;
        changed();
    });
    connect(&windows, &BrowserWindowSet::browserCreated, this, &WindowSession::watch);
    connect(&windows, &BrowserWindowSet::currentChanged, this, &WindowSession::changed);
    // Closing the window, Ctrl+Q and the termination signals all end the program through its
    // event loop; a crash or a kill never gets here.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowSession::end);
}

void WindowSession::watch(qint16 index, BrowserControl *browser)
{
    if (m_windows.gBrowserWindows(index).isPrivate())
        return;
    connect(browser, &BrowserControl::PageLoaded, this, [this, index](const QString &url) {
        m_pages.insert(index, url);
        changed();
    });
    // The title goes to the current window's last bulb.
    connect(browser, &BrowserControl::TitleChange, this, &WindowSession::changed);
    // A navigation that ended as a download gave its bulb back.
    connect(browser, &BrowserControl::NavigationDownloaded, this, &WindowSession::changed);
}

void WindowSession::begin(bool restored, int earlyEnds)
{
    m_begun = true;
    m_run.restored = restored;
    m_run.earlyEnds = earlyEnds;
    m_settle.start();
    // At once: a run that ends before its first page still counts as a start.
    write();
}

QList<qint16> WindowSession::restore(const WindowState &state, int earlyEnds)
{
    // The start counts before the first window comes back, and the file keeps the windows: a
    // restore that brings the program down is judged by the next start like any early end.
    m_begun = true;
    m_run.restored = true;
    m_run.earlyEnds = earlyEnds;
    const WindowState counted{false, true, false, earlyEnds, state.current, state.windows};
    m_history.writeWindowState(m_path, counted);
    m_history.finish();

    const QList<qint16> blank = RestoreWindows(m_windows, state);
    for (const SavedWindow &window : state.windows) {
        if (!blank.contains(window.number))
            m_pages.insert(window.number, window.address);
    }
    m_settle.start();
    write();
    return blank;
}

void WindowSession::changed()
{
    if (!m_begun || m_ended || m_throttle.isActive())
        return;
    const qint64 since = m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : WriteIntervalMs;
    m_throttle.start(int(qMax<qint64>(0, WriteIntervalMs - since)));
}

void WindowSession::end()
{
    if (!m_begun || m_ended)
        return;
    m_ended = true;
    m_throttle.stop();
    m_settle.stop();
    m_run.clean = true;
    m_history.writeWindowState(m_path, snapshot());
    m_history.finish();
}

void WindowSession::write()
{
    m_sinceWrite.start();
    m_history.writeWindowState(m_path, snapshot());
}

WindowState WindowSession::snapshot() const
{
    WindowState state = m_run;
    // Private windows are left out, and the others numbered on without a gap between them. In
    // place of a private window that is current, the window before it is.
    qint16 kept = 0;
    for (qint16 index = 1; index <= m_windows.gWindowSlots(); ++index) {
        const BrowserWindow &w = m_windows.gBrowserWindows(index);
        if (w.isPrivate())
            continue;
        ++kept;
        if (index <= m_windows.gCurBrowser())
            state.current = kept;
        // A window that has not loaded the page it brings back yet keeps it as it was.
        SavedWindow saved{kept, m_pages.value(index), w.LastBulb, {}};
        for (qint16 k = 1; k <= qint16(w.Bulbs.size()); ++k) {
            const BulbLink &link = w.Bulb(k);
            if (link.InUse)
                saved.bulbs << SavedBulb{k, link.URL, link.Title, link.Color, link.Side};
        }
        state.windows << saved;
    }
    if (state.current == 0 && kept > 0)
        state.current = 1;
    return state;
}

std::optional<WindowState> ReadWindowState(const QString &path, qsizetype *droppedWindows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DecodeWindowState(file.readAll(), droppedWindows);
}

#pragma once

#include "browser/browserwindow.h"
#include "history/windowstate.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

class BrowserControl;
class BrowserWindowSet;
class HistoryThread;

// Keeps the windows' state in its file beside the history while the program runs: after
// every page that arrives and every change of the current window, at most once a second, and
// marked clean when the program ends normally.
class WindowSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int WriteIntervalMs = 1000;

    WindowSession(BrowserWindowSet &windows, HistoryThread &history, const QString &path,
                  QObject *parent = nullptr);

    // The run starts: nothing is written before. restored and earlyEnds go into the file for
    // the next start to judge this one by.
    void begin(bool restored, int earlyEnds);
    // The run starts with the windows of a state brought back (RestoreWindows); their pages are
    // theirs until others arrive. The start is on the disk, counted as begun, before the first
    // window comes back. Returns the windows that came back blank.
    QList<qint16> restore(const WindowState &state, int earlyEnds);
    // The windows changed: written within a second.
    void changed();
    // The program ends normally: the state is written, marked clean, before this returns.
    void end();

    // The windows as they are now, but for the private ones.
    WindowState snapshot() const;

private:
    void watch(qint16 index, BrowserControl *browser);
    void write();

    BrowserWindowSet &m_windows;
    HistoryThread &m_history;
    QString m_path;
    bool m_begun = false;
    bool m_ended = false;
    WindowState m_run;
    QTimer m_throttle;
    QElapsedTimer m_sinceWrite;
    QTimer m_settle;
    // The page each window shows.
    QHash<qint16, QString> m_pages;
};

// Reads the state a run left; nothing when there is none or it cannot be read whole.
// droppedWindows as DecodeWindowState gives it.
std::optional<WindowState> ReadWindowState(const QString &path, qsizetype *droppedWindows = nullptr);

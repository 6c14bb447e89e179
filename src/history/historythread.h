#pragma once

#include "history/historyqueue.h"
#include "history/visitrow.h"
#include "history/windowstate.h"
#include "platform/clearabledata.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class HistoryWorker;

// The visits database and the window-state file, kept on a thread of their own so that no
// query or write ever waits on the user-interface thread. Every call returns at once; the work
// is done in the order asked for, title updates merged and bounded as HistoryQueue keeps them.
class HistoryThread : public QObject, public ClearableData
{
    Q_OBJECT
public:
    // Title updates that may wait at once; a page's newer title replaces its waiting one.
    static constexpr int MaxWaitingTitles = 256;
    // How long the end of the program waits for title updates; visits are always written.
    static constexpr int EndWaitMs = 1000;

    explicit HistoryThread(const QString &databasePath, QObject *parent = nullptr);
    // Finishes what was asked for, as finish() does, then closes the database.
    ~HistoryThread() override;

    // Opens the database. Separate from construction, so that problem() can be wired first.
    void start();

    // A page was visited now; typed when its address came from the address box.
    void recordVisit(const QString &url, const QString &title, bool typed);
    void setTitle(const QString &url, const QString &title);
    void remove(const QString &url);
    BrowsingDataKinds holds() const override;
    void clear(BrowsingDataKinds kinds, const QDateTime &since) override;
    // Asks for the pages that complete typed text: completionsReady answers, unless newer text
    // is asked for before the query starts.
    void complete(const QString &typed);
    // Writes the window state in place of the file's, atomically (WriteUserFile); a failure
    // keeps the previous file and is said once, until a write succeeds again.
    void writeWindowState(const QString &path, const WindowState &state);
    // Returns once everything asked for so far is done, title updates that are still waiting
    // after EndWaitMs left out.
    void finish();
    // The work asked for and not yet begun.
    qsizetype waiting() const { return m_queue.size(); }

signals:
    void completionsReady(const QString &typed, const QList<VisitRow> &rows);
    // A word for the status bar about the history itself.
    void problem(const QString &text);

private:
    void post(std::function<void()> work);
    void wake(bool needed);
    void say(const QStringList &words);

    QThread m_thread;
    HistoryQueue m_queue{MaxWaitingTitles};
    HistoryWorker *m_worker;
    std::shared_ptr<std::atomic<quint64>> m_latestQuery;
};

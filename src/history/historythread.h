#pragma once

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
// is done in the order asked for.
class HistoryThread : public QObject, public ClearableData
{
    Q_OBJECT
public:
    explicit HistoryThread(const QString &databasePath, QObject *parent = nullptr);
    // Finishes what was asked for, then closes the database.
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
    // Returns once everything asked for so far is done.
    void finish();

signals:
    void completionsReady(const QString &typed, const QList<VisitRow> &rows);
    // A word for the status bar about the history itself.
    void problem(const QString &text);

private:
    void say(const QStringList &words);

    QThread m_thread;
    HistoryWorker *m_worker;
    std::shared_ptr<std::atomic<quint64>> m_latestQuery;
};

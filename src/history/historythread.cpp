/*
 * Runs the history store on its own thread behind an object on the caller's thread. Each public
 * call captures its arguments and posts a lambda to the worker, which owns the VisitStore; when
 * opening failed, the store is null and the lambdas do nothing. Results come back through posts to
 * this object and surface as the completionsReady and problem signals. Work posted before start is
 * queued ahead of the open call, so it finds no store yet. The destructor closes the store on the
 * history thread before it stops that thread.
 */
#include "history/historythread.h"

#include "history/completionranking.h"
#include "history/visitstore.h"
#include "platform/userfile.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// How many of the latest and of the most visited matching pages the ranking chooses from.
constexpr int CandidatesPerList = 50;

// Gives seconds since the epoch, the unit that VisitScore compares lastVisit against.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// Lives on the history thread; the store is made, used and closed there.
class HistoryWorker : public QObject
{
public:
    explicit HistoryWorker(const QString &path) : m_path(path) {}

    QStringList open()
    {
        // The store is built here rather than in the constructor, so that it is made on the
        // history thread, where it is also used and closed.
        m_store = std::make_unique<VisitStore>(QStringLiteral("history"), m_path);
        const VisitStore::Opened opened = m_store->open();
        QStringList words;
        // Words about set-aside links are reported whatever the outcome of opening.
        for (const LinkSetAside &link : m_store->linksSetAside())
            words << LinkSetAsideText(link);
        const QString kept = QFileInfo(m_store->setAsideName()).fileName();
        switch (opened) {
        case VisitStore::Opened::Fresh:
        case VisitStore::Opened::Existing:
            return words;
        case VisitStore::Opened::SetAside:
            return words << QObject::tr("The history could not be read; it was kept as %1 and a new one started").arg(kept);
        case VisitStore::Opened::Foreign:
            return words << QObject::tr("The history file held another program's data; it was kept as %1 and a new "
                                        "history started")
                                .arg(kept);
        case VisitStore::Opened::Failed:
            break;
        }
        // When opening fails there is no store, and every later call finds store() null and does
        // nothing.
        m_store.reset();
        return words << QObject::tr("The history could not be opened; visits are not kept this time");
    }
    // A word when visits start to wait in memory for the disk, and when they reach it again.
    QString visitWritten(bool written)
    {
        // Only a change is reported. A first failure sets m_visitsWaiting and returns the error; a
        // second failure returns nothing; the next success clears the flag and says the visits are
        // saved.
        if (written == !m_visitsWaiting)
            return {};
        m_visitsWaiting = !written;
        if (written)
            return QObject::tr("The visits that waited for the disk are saved");
        return QObject::tr("Visits could not be saved: %1; they are kept until they can be")
            .arg(m_store->writeErrorText());
    }
    // Words for the status bar: a link set aside, and the first of a series of failures.
    QStringList writeWindowState(const QString &path, const QByteArray &bytes)
    {
        const UserFileWrite written = WriteUserFile(path, bytes);
        QStringList words;
        if (written.link.found())
            words << LinkSetAsideText(written.link);
        // Only the first of consecutive failures is reported; a success resets m_windowsUnsaved.
        if (!written && !m_windowsUnsaved)
            words << QObject::tr("Could not save the open windows: %1").arg(written.reason);
        m_windowsUnsaved = !written;
        return words;
    }
    void close()
    {
        // Writes the visits still waiting in memory before the store is destroyed.
        if (m_store)
            m_store->writeUnsaved();
        m_store.reset();
    }
    VisitStore *store() { return m_store.get(); }

private:
    QString m_path;
    std::unique_ptr<VisitStore> m_store;
    bool m_visitsWaiting = false;
    bool m_windowsUnsaved = false;
};

HistoryThread::HistoryThread(const QString &databasePath, QObject *parent)
    : QObject(parent), m_worker(new HistoryWorker(databasePath)),
      m_latestQuery(std::make_shared<std::atomic<quint64>>(0))
{
    // Lets VisitRow values pass through queued signal connections.
    qRegisterMetaType<VisitRow>();
    m_thread.setObjectName(QStringLiteral("history"));
    // The worker has no parent, so it can move to the thread, and the destructor deletes it by
    // hand.
    m_worker->moveToThread(&m_thread);
}

HistoryThread::~HistoryThread()
{
    // The thread never ran, so there is no store to close and the worker is simply deleted.
    if (!m_thread.isRunning()) {
        delete m_worker;
        return;
    }
    HistoryWorker *worker = m_worker;
    // Blocks until close has run on the history thread, so waiting visits are written before the
    // thread quits; the worker is deleted only after wait, when none of its events can still run.
    QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void HistoryThread::start()
{
    m_thread.start();
    HistoryWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker] { say(worker->open()); });
}

void HistoryThread::recordVisit(const QString &url, const QString &title, bool typed)
{
    HistoryWorker *worker = m_worker;
    // The visit time is taken when the visit is asked for, not when the history thread gets to it.
    QMetaObject::invokeMethod(worker, [this, worker, url, title, typed, time = now()] {
        if (VisitStore *store = worker->store())
            say({worker->visitWritten(store->recordVisit(url, title, time, typed))});
    });
}

void HistoryThread::setTitle(const QString &url, const QString &title)
{
    HistoryWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, url, title] {
        if (VisitStore *store = worker->store())
            store->setTitle(url, title);
    });
}

void HistoryThread::remove(const QString &url)
{
    HistoryWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, url] {
        if (VisitStore *store = worker->store())
            store->remove(url);
    });
}

BrowsingDataKinds HistoryThread::holds() const
{
    return BrowsingData::Visits;
}

void HistoryThread::clear(BrowsingDataKinds kinds, const QDateTime &since)
{
    if (!kinds.testFlag(BrowsingData::Visits))
        return;
    // An invalid since is passed to the store as -1.
    const qint64 from = since.isValid() ? since.toSecsSinceEpoch() : -1;
    HistoryWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, from] {
        if (VisitStore *store = worker->store())
            store->clear(from);
    });
}

void HistoryThread::complete(const QString &typed)
{
    // Each query gets a number from a counter that the worker thread reads; the counter is atomic
    // for that reason and is shared through the pointer.
    const quint64 query = ++*m_latestQuery;
    HistoryWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker, typed, query, latest = m_latestQuery] {
        // Text typed since makes this query's answer useless: it is skipped.
        VisitStore *store = worker->store();
        // Example: typing "sn" and then "sno" posts queries 1 and 2. If query 1 has not yet run
        // when query 2 is asked, it sees 2 as the latest and returns, so only "sno" is answered.
        if (!store || query != latest->load())
            return;
        const QList<VisitRow> rows = RankCompletions(store->candidates(typed, CandidatesPerList), typed, now());
        // The post goes to this object's thread, so the signal is emitted there and not on the
        // history thread.
        QMetaObject::invokeMethod(this, [this, typed, rows] { emit completionsReady(typed, rows); });
    });
}

void HistoryThread::writeWindowState(const QString &path, const WindowState &state)
{
    HistoryWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker, path, state] {
        say(worker->writeWindowState(path, EncodeWindowState(state)));
    });
}

// Called on the history thread; the words reach the status bar on the user-interface thread.
void HistoryThread::say(const QStringList &words)
{
    for (const QString &text : words) {
        // Empty words are skipped, such as what visitWritten returns when nothing changed.
        if (!text.isEmpty())
            QMetaObject::invokeMethod(this, [this, text] { emit problem(text); });
    }
}

void HistoryThread::finish()
{
    // An empty lambda on a blocking connection returns only after all work posted before it has
    // run.
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);
}

/*
 * Carries each download from request to end. Requested adds a Saving to m_all, where its index is
 * its list row, and either refuses it or starts it, paused and in a hidden part file while the
 * window asks the user. The Download's progressed and finished signals lead to progressed and
 * finished, which check disk room, update the entry and emit entryChanged and status texts.
 * answered resumes or cancels a held download. finished gives a completed file its final name and
 * clears its execute bits, or removes what was written and records why. The over flag makes sure
 * an end is handled only once.
 */
#include "downloads/downloads.h"

#include "downloads/downloadnames.h"
#include "platform/browsercontrol.h"
#include "platform/diskspace.h"
#include "platform/download.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>

#include <cstdio>

// A negative free space means it could not be read. For example, with 2 GiB free, a 1.5 GiB total
// and 0.5 GiB received, 1 GiB remains to be written and 1 GiB stays free, which meets a 1 GiB
// reserve. A total of 0 or less counts as nothing left to write.
bool RoomToGoOn(qint64 freeBytes, qint64 totalBytes, qint64 receivedBytes, qint64 reserve)
{
    if (freeBytes < 0)
        return true;
    // The qMax clamps the rest at 0 when more than the total has been received.
    const qint64 rest = totalBytes > 0 ? qMax<qint64>(0, totalBytes - receivedBytes) : 0;
    return freeBytes - rest >= reserve;
}

struct Downloads::Saving
{
    // QPointer turns null once the Download object is destroyed; cancel, answered, progressed and
    // finished check it before using it.
    QPointer<Download> download;
    // This is the index in m_all, and the row passed with entryAdded and entryChanged.
    qsizetype row = 0;
    DownloadEntry entry;
    // The file being written: the entry's, or a hidden one while the download waits for the
    // user's answer.
    QString writing;
    // Why the program or the user stopped it, if one did, and how the list tells it.
    QString stopped;
    // Read only when stopped is not empty.
    DownloadEntry::State stoppedAs = DownloadEntry::State::Stopped;
    // Waiting for the user's answer about its site.
    bool held = false;
    // Its end has been told.
    bool over = false;
    bool fromPrivateWindow = false;
};

Downloads::Downloads(const DiskSpace &disk, QObject *parent) : QObject(parent), m_disk(disk)
{
}

Downloads::~Downloads() = default;

void Downloads::watch(BrowserControl *browser, bool privateWindow)
{
    if (privateWindow)
        m_privateWindows.insert(browser);
    connect(browser, &BrowserControl::DownloadRequested, this,
            [this, browser](Download *download, const QString &site, bool byUser) {
                // browser is captured so that Requested knows which window to ask about a held
                // download.
                Requested(download, site, byUser, *browser);
            });
    connect(browser, &BrowserControl::DownloadsRequested, this, &Downloads::listRequested);
}

void Downloads::Requested(Download *download, const QString &site, bool byUser, BrowserControl &window)
{
    // Every request is added to the list first, so refused downloads appear in it too.
    const std::shared_ptr<Saving> saving = add(download);
    saving->fromPrivateWindow = m_privateWindows.contains(&window);
    // Consider calls this lambda only when a site's first download needs the user's recent input.
    const DownloadPermissions::Verdict verdict =
        m_permissions.Consider(site, byUser, [&window] { return window.takeUserActivation(); });
    // One download is held per question: each held one keeps a connection to its site open, and
    // a page that piled them up would leave none for the user's own pages there.
    if (verdict == DownloadPermissions::Verdict::Refuse
        || (verdict == DownloadPermissions::Verdict::Ask && m_held.contains(site))) {
        // No signals are connected for this download yet, and refuse marks it over, so it ends
        // here.
        download->cancel();
        refuse(*saving, DownloadEntry::State::Blocked, tr("%1 may not save more files without your yes").arg(site),
               tr("Blocked a download from %1").arg(site));
        return;
    }
    const bool held = verdict == DownloadPermissions::Verdict::Ask;
    // start returns false when it refused the download itself. Only a download that was started
    // and held goes on to be paused and asked about.
    if (!start(*saving, held) || !held)
        return;
    download->pause();
    saving->held = true;
    saving->entry.state = DownloadEntry::State::Waiting;
    changed(*saving);
    emit statusText(tr("%1 waits for your answer over its page").arg(saving->entry.name));
    // m_held holds at most one download per site until answered takes it out, which is what the
    // check above relies on.
    m_held.insert(site, saving);
    // site is captured by value because answered looks it up in m_held later.
    window.AskAboutDownloads(site, saving->entry.name, [this, site](bool allowed) { answered(site, allowed); });
}

qsizetype Downloads::count() const
{
    return m_all.size();
}

DownloadEntry Downloads::entry(qsizetype row) const
{
    return m_all.at(row)->entry;
}

void Downloads::cancel(qsizetype row)
{
    // row must be a valid index into m_all.
    Saving &saving = *m_all.at(row);
    if (!saving.download || !saving.entry.running())
        return;
    // held is cleared first so that finished, which ignores held downloads, records the cancel.
    // The open question stays in m_held, and answered later finds held false and returns.
    saving.held = false;
    saving.stopped = tr("cancelled");
    saving.stoppedAs = DownloadEntry::State::Cancelled;
    // For a download that is not Running, finished is called directly instead of waiting for the
    // engine's signal.
    if (saving.download->state() == Download::State::Running)
        saving.download->cancel();
    else
        finished(saving);
}

void Downloads::answered(const QString &site, bool allowed)
{
    // The answer is stored first, so it decides the site's later downloads even when this one is
    // already gone.
    m_permissions.Answer(site, allowed);
    // take removes the open question, so a later Ask for the site can be held again.
    const std::shared_ptr<Saving> saving = m_held.take(site);
    // A cancel already cleared held, and the download has ended as cancelled.
    if (!saving->held)
        return;
    saving->held = false;
    if (!saving->download)
        return;
    if (!allowed) {
        saving->stopped = tr("you blocked the downloads from %1").arg(site);
        saving->stoppedAs = DownloadEntry::State::Blocked;
    }
    // A small one may have come whole before it could be held.
    if (saving->download->state() != Download::State::Running) {
        // finished then acts on stopped: an allowed download is renamed to its own name, a refused
        // one is removed.
        finished(*saving);
    } else if (allowed) {
        saving->entry.state = DownloadEntry::State::Saving;
        changed(*saving);
        saving->download->resume();
    } else {
        // The cancel leads through the finished signal to finished, which records Blocked from
        // stopped.
        saving->download->cancel();
    }
}

std::shared_ptr<Downloads::Saving> Downloads::add(Download *download)
{
    auto saving = std::make_shared<Saving>();
    saving->download = download;
    saving->row = m_all.size();
    // The name is only made safe here; start makes it unique when it reserves it.
    saving->entry.folder = DownloadFolder();
    saving->entry.name = SafeFileName(download->suggestedFileName(), MaxNameBytes(saving->entry.folder));
    // This may be -1 while the size is not known.
    saving->entry.totalBytes = download->totalBytes();
    m_all.append(saving);
    emit entryAdded(saving->row);
    return saving;
}

void Downloads::refuse(Saving &saving, DownloadEntry::State state, const QString &reason, const QString &text)
{
    saving.over = true;
    saving.entry.state = state;
    saving.entry.reason = reason;
    changed(saving);
    emit statusText(text);
}

// Refuses the download when there is no room or no writable name. Otherwise it reserves a name,
// connects the download's signals and starts saving.
bool Downloads::start(Saving &saving, bool held)
{
    Download *download = saving.download;
    const QString folder = saving.entry.folder;
    const QString suggested = saving.entry.name;
    QDir().mkpath(folder);
    // Nothing has been received at start, so the whole known total counts against the free space.
    if (!RoomToGoOn(m_disk.freeBytes(folder), download->totalBytes(), 0, ReserveBytes)) {
        download->cancel();
        const QString reason =
            tr("less than %1 would be left free in %2").arg(QLocale().formattedDataSize(ReserveBytes, 0), folder);
        refuse(saving, DownloadEntry::State::Stopped, reason, tr("Did not save %1: %2").arg(suggested, reason));
        return false;
    }
    // The engine replaces the empty file, which is ours. One that waits for the user's answer
    // takes no name the user would see.
    const QString name = held ? ReservePartFileName(folder, suggested, MaxNameBytes(folder))
                              : ReserveFileName(folder, suggested, MaxNameBytes(folder));
    if (name.isEmpty()) {
        download->cancel();
        const QString reason = tr("the folder %1 cannot be written to").arg(folder);
        refuse(saving, DownloadEntry::State::Failed, reason, tr("Could not save %1: %2").arg(suggested, reason));
        return false;
    }
    if (!held)
        saving.entry.name = name;
    saving.writing = QDir(folder).filePath(name);
    // The lambdas capture the Saving by reference; it stays alive because m_all keeps its
    // shared_ptr and is only appended to.
    connect(download, &Download::progressed, this, [this, &saving] { progressed(saving); });
    connect(download, &Download::finished, this, [this, &saving] { finished(saving); });
    download->save(saving.writing);
    // Called once straight away, so the entry and status show the start before any progress signal
    // arrives.
    progressed(saving);
    return true;
}

// A file already at the entry's own path is final. Otherwise a unique visible name is reserved as
// an empty file and the part file is renamed onto it. If the rename fails, the reserved empty file
// is removed so that the name is free again.
bool Downloads::takeFinalName(Saving &saving)
{
    if (saving.writing == saving.entry.filePath())
        return true;
    const QString folder = saving.entry.folder;
    const QString name = ReserveFileName(folder, saving.entry.name, MaxNameBytes(folder));
    if (name.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(name);
    // Over the empty file that keeps the name, in one step.
    if (std::rename(QFile::encodeName(saving.writing).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(path);
        return false;
    }
    saving.entry.name = name;
    saving.writing = path;
    return true;
}

void Downloads::progressed(Saving &saving)
{
    Download *download = saving.download;
    // Returns once a stop has been decided, so a cancel already asked for is not followed by a
    // second one.
    if (!download || download->state() != Download::State::Running || !saving.stopped.isEmpty())
        return;
    const qint64 total = download->totalBytes();
    const qint64 received = download->receivedBytes();
    saving.entry.totalBytes = total;
    saving.entry.receivedBytes = received;
    changed(saving);
    // A held download has its progress shown, but it gets no room check and no status text.
    if (saving.held)
        return;
    // The stop is recorded before the cancel, so that finished, reached through the cancel,
    // reports Stopped with this reason rather than Cancelled.
    if (!RoomToGoOn(m_disk.freeBytes(saving.entry.folder), total, received, ReserveBytes)) {
        saving.stopped = tr("less than %1 would be left free in %2")
                             .arg(QLocale().formattedDataSize(ReserveBytes, 0), saving.entry.folder);
        saving.stoppedAs = DownloadEntry::State::Stopped;
        download->cancel();
        return;
    }
    // A known total gives a percentage: 250 of 1000 bytes shows 25%. Without one, the bytes
    // received are shown instead.
    if (total > 0)
        emit statusText(tr("Saving %1: %2%").arg(saving.entry.name).arg(received * 100 / total));
    else
        emit statusText(tr("Saving %1: %2").arg(saving.entry.name, QLocale().formattedDataSize(received)));
}

void Downloads::finished(Saving &saving)
{
    Download *download = saving.download;
    // One held for the user's answer ends with the answer.
    if (!download || saving.held || saving.over)
        return;
    saving.over = true;
    DownloadEntry &entry = saving.entry;
    entry.receivedBytes = download->receivedBytes();
    // Only a completed download with no stop already decided gets its final name; if that fails,
    // the download becomes a failure.
    if (download->state() == Download::State::Completed && saving.stopped.isEmpty() && !takeFinalName(saving)) {
        saving.stopped = tr("it could not be given its name in %1").arg(entry.folder);
        saving.stoppedAs = DownloadEntry::State::Failed;
    }
    if (download->state() == Download::State::Completed && saving.stopped.isEmpty()) {
        // Nothing saved is made to run.
        const QFileDevice::Permissions permissions = QFile::permissions(entry.filePath());
        // Clears all four execute bits and keeps every other permission.
        QFile::setPermissions(entry.filePath(), permissions & ~(QFileDevice::ExeOwner | QFileDevice::ExeUser
                                                                | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        entry.state = DownloadEntry::State::Saved;
        // The total becomes what was received, since the size may never have been known.
        entry.totalBytes = entry.receivedBytes;
        changed(saving);
        emit statusText(saving.fromPrivateWindow
                            ? tr("Saved %1 in %2, where it stays after the private window").arg(entry.name, entry.folder)
                            : tr("Saved %1 in %2").arg(entry.name, entry.folder));
        return;
    }
    // What was written of it is of no use, and the name was only taken for it.
    if (!saving.writing.isEmpty())
        QFile::remove(saving.writing);
    // A reason decided here (no room, a user cancel, a block, a failed rename) takes precedence
    // over the engine's state. Otherwise that state gives either cancelled or the engine's failure
    // text.
    if (!saving.stopped.isEmpty()) {
        entry.state = saving.stoppedAs;
        entry.reason = saving.stopped;
    } else if (download->state() == Download::State::Cancelled) {
        entry.state = DownloadEntry::State::Cancelled;
        entry.reason = tr("cancelled");
    } else {
        entry.state = DownloadEntry::State::Failed;
        entry.reason = download->failure();
    }
    changed(saving);
    emit statusText(tr("Could not save %1: %2").arg(entry.name, entry.reason));
}

void Downloads::changed(const Saving &saving)
{
    emit entryChanged(saving.row);
}

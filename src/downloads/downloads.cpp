#include "downloads/downloads.h"

#include "downloads/downloadnames.h"
#include "platform/browsercontrol.h"
#include "platform/diskspace.h"
#include "platform/download.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>

#include <memory>

bool RoomToGoOn(qint64 freeBytes, qint64 totalBytes, qint64 receivedBytes, qint64 reserve)
{
    if (freeBytes < 0)
        return true;
    const qint64 rest = totalBytes > 0 ? qMax<qint64>(0, totalBytes - receivedBytes) : 0;
    return freeBytes - rest >= reserve;
}

struct Downloads::Saving
{
    QPointer<Download> download;
    QString folder;
    QString name;
    // Why the program stopped it, if it did.
    QString stopped;
    // Waiting for the user's answer about its site.
    bool held = false;
};

Downloads::Downloads(const DiskSpace &disk, QObject *parent) : QObject(parent), m_disk(disk)
{
}

void Downloads::Requested(Download *download, const QString &site, bool byUser, BrowserControl &window)
{
    const DownloadPermissions::Verdict verdict = m_permissions.Consider(site, byUser);
    // One download is held per question: each held one keeps a connection to its site open, and
    // a page that piled them up would leave none for the user's own pages there.
    if (verdict == DownloadPermissions::Verdict::Refuse
        || (verdict == DownloadPermissions::Verdict::Ask && m_held.contains(site))) {
        download->cancel();
        emit statusText(tr("Blocked a download from %1").arg(site));
        return;
    }
    const std::shared_ptr<Saving> saving = start(download);
    if (!saving || verdict == DownloadPermissions::Verdict::Save)
        return;
    download->pause();
    saving->held = true;
    emit statusText(tr("%1 waits for your answer over its page").arg(saving->name));
    m_held.insert(site, saving);
    window.AskAboutDownloads(site, saving->name, [this, site](bool allowed) { answered(site, allowed); });
}

void Downloads::answered(const QString &site, bool allowed)
{
    m_permissions.Answer(site, allowed);
    const std::shared_ptr<Saving> saving = m_held.take(site);
    saving->held = false;
    if (!saving->download)
        return;
    if (!allowed)
        saving->stopped = tr("you blocked the downloads from %1").arg(site);
    // A small one may have come whole before it could be held.
    if (saving->download->state() != Download::State::Running)
        finished(*saving);
    else if (allowed)
        saving->download->resume();
    else
        saving->download->cancel();
}

std::shared_ptr<Downloads::Saving> Downloads::start(Download *download)
{
    auto saving = std::make_shared<Saving>(Saving{download, DownloadFolder(), {}, {}, false});
    QDir().mkpath(saving->folder);
    const int maxBytes = MaxNameBytes(saving->folder);
    const QString suggested = SafeFileName(download->suggestedFileName(), maxBytes);
    if (!RoomToGoOn(m_disk.freeBytes(saving->folder), download->totalBytes(), 0, ReserveBytes)) {
        download->cancel();
        emit statusText(tr("Did not save %1: less than %2 would be left free in %3")
                            .arg(suggested, QLocale().formattedDataSize(ReserveBytes, 0), saving->folder));
        return nullptr;
    }
    // The name is taken by creating the file, so that nothing else takes it before the engine
    // writes there; the engine then replaces this empty file, which is ours.
    for (int attempt = 0; attempt < 100 && saving->name.isEmpty(); ++attempt) {
        const QString name = UniqueFileName(saving->folder, suggested, maxBytes);
        QFile reserved(QDir(saving->folder).filePath(name));
        if (reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            saving->name = name;
        else if (!reserved.exists())
            break;
    }
    if (saving->name.isEmpty()) {
        download->cancel();
        emit statusText(tr("Could not save %1: the folder %2 cannot be written to").arg(suggested, saving->folder));
        return nullptr;
    }
    connect(download, &Download::progressed, this, [this, saving] { progressed(*saving); });
    connect(download, &Download::finished, this, [this, saving] { finished(*saving); });
    download->save(QDir(saving->folder).filePath(saving->name));
    progressed(*saving);
    return saving;
}

void Downloads::progressed(Saving &saving)
{
    Download *download = saving.download;
    if (!download || download->state() != Download::State::Running || !saving.stopped.isEmpty() || saving.held)
        return;
    const qint64 total = download->totalBytes();
    const qint64 received = download->receivedBytes();
    if (!RoomToGoOn(m_disk.freeBytes(saving.folder), total, received, ReserveBytes)) {
        saving.stopped = tr("less than %1 would be left free in %2")
                             .arg(QLocale().formattedDataSize(ReserveBytes, 0), saving.folder);
        download->cancel();
        return;
    }
    if (total > 0)
        emit statusText(tr("Saving %1: %2%").arg(saving.name).arg(received * 100 / total));
    else
        emit statusText(tr("Saving %1: %2").arg(saving.name, QLocale().formattedDataSize(received)));
}

void Downloads::finished(Saving &saving)
{
    Download *download = saving.download;
    // One held for the user's answer ends with the answer.
    if (!download || saving.held)
        return;
    if (download->state() == Download::State::Completed && saving.stopped.isEmpty()) {
        emit statusText(tr("Saved %1 in %2").arg(saving.name, saving.folder));
        return;
    }
    // What was written of it is of no use, and the name was only taken for it.
    QFile::remove(QDir(saving.folder).filePath(saving.name));
    QString reason = saving.stopped;
    if (reason.isEmpty())
        reason = download->state() == Download::State::Cancelled ? tr("cancelled") : download->failure();
    emit statusText(tr("Could not save %1: %2").arg(saving.name, reason));
}

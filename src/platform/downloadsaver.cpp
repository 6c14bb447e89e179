/*
 * Chooses where each engine download goes and saves it there. A suggested name is stripped of
 * folders, control and format characters, and leading dots or spaces. It is then made unique in
 * the download folder and reserved by creating the empty file exclusively. DownloadSaver does this
 * on construction, points the engine at that file and accepts it. It turns progress and the final
 * state into status texts and deletes itself when finished.
 */
#include "platform/downloadsaver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>

QString DownloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Downloads") : folder;
}

QString SafeFileName(const QString &suggested)
{
    // Keeps only what follows the last slash or backslash, so "a/b\c.txt" becomes "c.txt".
    QString name = suggested.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('_');
    }
    // A leading dot would hide the file.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("download") : name;
}

QString UniqueFileName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    // "gift.tar.gz" becomes "gift (1).tar.gz".
    const QString base = QFileInfo(name).baseName();
    // baseName stops at the first dot, so the suffix is everything from there on; a name with no
    // dot gets its number at the end.
    const QString suffix = name.mid(base.size());
    // Counts up without a limit until a name is free.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

QString ReserveFileName(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString unique = UniqueFileName(folder, name);
        QFile reserved(QDir(folder).filePath(unique));
        // NewOnly fails if the file appeared after UniqueFileName checked, so the loop tries the
        // next free name.
        if (reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return unique;
        // Failing with no file there means the folder itself refuses writes, which retrying will
        // not change; the 100 attempts bound the case where names keep being taken.
        if (!reserved.exists())
            break;
    }
    return {};
}

DownloadSaver::DownloadSaver(QWebEngineDownloadRequest *download, QObject *parent)
    : QObject(parent), m_download(download), m_folder(DownloadFolder())
{
    const QString suggested = SafeFileName(download->downloadFileName());
    // The engine replaces the empty file, which is ours.
    m_name = ReserveFileName(m_folder, suggested);
    if (m_name.isEmpty()) {
        download->cancel();
        // Queued so that whoever made the saver can connect to progress before the message is sent
        // and the saver deleted.
        QMetaObject::invokeMethod(this, [this, suggested] {
            emit progress(tr("Could not save %1: the folder %2 cannot be written to").arg(suggested, m_folder));
            deleteLater();
        }, Qt::QueuedConnection);
        return;
    }
    download->setDownloadDirectory(m_folder);
    download->setDownloadFileName(m_name);
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadSaver::report);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, &DownloadSaver::finished);
    download->accept();
    // Gives a first status text before any bytes arrive.
    report();
}

void DownloadSaver::report()
{
    const qint64 total = m_download->totalBytes();
    const qint64 received = m_download->receivedBytes();
    // With a known size the text is a percent: 512 of 2048 bytes gives 25%. Otherwise it shows the
    // bytes so far in the locale's units.
    if (total > 0)
        emit progress(tr("Saving %1: %2%").arg(m_name).arg(received * 100 / total));
    else
        emit progress(tr("Saving %1: %2").arg(m_name, QLocale().formattedDataSize(received)));
}

void DownloadSaver::finished()
{
    if (m_download->state() == QWebEngineDownloadRequest::DownloadCompleted) {
        emit progress(tr("Saved %1 in %2").arg(m_name, m_folder));
    } else {
        // What was written of it is of no use, and the name was only taken for it.
        QFile::remove(QDir(m_folder).filePath(m_name));
        const QString reason = m_download->state() == QWebEngineDownloadRequest::DownloadCancelled
            ? tr("cancelled")
            : m_download->interruptReasonString();
        emit progress(tr("Could not save %1: %2").arg(m_name, reason));
    }
    deleteLater();
}

#pragma once

#include "downloads/downloadentry.h"
#include "downloads/downloadpermissions.h"
#include "platform/download.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class BrowserControl;
class DiskSpace;

// Whether a download may go on: the folder would keep at least reserve bytes free once the
// rest of it (when its size is known) has been written. An unknown free space does not stop it.
bool RoomToGoOn(qint64 freeBytes, qint64 totalBytes, qint64 receivedBytes, qint64 reserve);

// Saves downloads into the download folder under their own names, never over a file that is
// there, and stops one that would leave the folder's disk nearly full. A page's downloads beyond
// the first that the user did not ask for wait, held in hidden files, for the user's answer
// over the page. It
// tells how each goes in texts for the status bar, whichever window the download belongs to,
// and keeps every download of the session, refused ones too, for the downloads list.
class Downloads : public QObject
{
    Q_OBJECT
public:
    // What a download must leave free on the download folder's disk.
    static constexpr qint64 ReserveBytes = qint64(1) << 30;

    Downloads(const DiskSpace &disk, QObject *parent);
    ~Downloads() override;

    // Takes the downloads of a new browser window, and its asking for the list. A private
    // window's downloads are saved as any other's, and their end says that they stay.
    void watch(BrowserControl *browser, bool privateWindow = false);
    // Starts saving a download of site's page in window, or refuses it, before returning. One
    // held for the user's answer is written into a hidden file (".NAME.part") until it is allowed.
    void Requested(Download *download, const QString &site, bool byUser, BrowserControl &window);

    // The session's downloads, the first first.
    qsizetype count() const;
    DownloadEntry entry(qsizetype row) const;
    // Stops a running or waiting download; what it wrote is removed.
    void cancel(qsizetype row);

signals:
    void statusText(const QString &text);
    // The user asked a window for the downloads list.
    void listRequested();
    // A download joined the list at row, or the entry at row changed.
    void entryAdded(qsizetype row);
    void entryChanged(qsizetype row);

private:
    struct Saving;
    std::shared_ptr<Saving> add(Download *download);
    void refuse(Saving &saving, DownloadEntry::State state, const QString &reason, const QString &text);
    bool start(Saving &saving, bool held);
    // A held download's file takes its own name: false when it could not.
    bool takeFinalName(Saving &saving);
    void progressed(Saving &saving);
    void finished(Saving &saving);
    void answered(const QString &site, bool allowed);
    void changed(const Saving &saving);

    const DiskSpace &m_disk;
    DownloadPermissions m_permissions;
    QList<std::shared_ptr<Saving>> m_all;
    // The download held for the answer about its site, whose question is open.
    QHash<QString, std::shared_ptr<Saving>> m_held;
    QSet<const BrowserControl *> m_privateWindows;
};

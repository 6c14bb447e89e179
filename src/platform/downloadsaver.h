#pragma once

#include <QObject>
#include <QString>

class QWebEngineDownloadRequest;

// The user's download folder: the XDG download folder, else ~/Downloads.
QString DownloadFolder();
// A download's suggested name made safe to save: no folders, no leading dots, no control
// characters; "download" when nothing is left.
QString SafeFileName(const QString &suggested);
// name, or "name (1).ext", "name (2).ext" and so on: the first that names no file in folder.
QString UniqueFileName(const QString &folder, const QString &name);
// Takes the unique name for name in folder by creating an empty file under it, so that nothing
// else takes it before the file is written; an empty name when the folder cannot be written to.
QString ReserveFileName(const QString &folder, const QString &name);

// Saves one download into the download folder under its own name, never over a file that is
// there, and tells how it goes in texts for the status bar.
class DownloadSaver : public QObject
{
    Q_OBJECT
public:
    // Accepts the download at once; it must still be undecided.
    DownloadSaver(QWebEngineDownloadRequest *download, QObject *parent);

signals:
    void progress(const QString &text);

private:
    void report();
    void finished();

    QWebEngineDownloadRequest *m_download;
    QString m_folder;
    QString m_name;
};

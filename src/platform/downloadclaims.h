#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class Download;
class QWebEngineView;

// Which downloads are a page's, and whether the user asked for them. The engine does not tell
// which page a download comes from, so the addresses a page asked for lately, and the user's
// last click or key in it, tell instead.
class DownloadClaims : public QObject
{
    Q_OBJECT
public:
    // How many of the addresses a page asked for are kept to know its downloads by.
    static constexpr int AskedForKept = 64;
    // How long after a click or a key in the page a download counts as the user's: as long as
    // the engine lets such a gesture open a window.
    static constexpr int UserActivationMs = 5000;

    enum class Claim { None, ByPage, ByUser };

    DownloadClaims(QWebEnginePage &page, QWebEngineView &view, QObject *parent);

    // The page asked for url, in its main frame or any frame, the user's doing or not.
    void noteAskedFor(const QUrl &url, bool byUser);
    // The user chose to save a link, an image or a medium from the page's menu.
    void noteMenuDownload(QWebEnginePage::WebAction action);
    // Whether this page asked for the address lately, even in a frame that has gone since.
    Claim claim(const QUrl &url);
    // The user clicked or typed in the page.
    void noteUserActivation();
    // A download no page claimed is the user's when they have just clicked or typed in this page.
    bool takeUserActivation();
    // Hands the download to the program as this page's.
    void offer(Download *download, bool byUser);
    void askAboutDownloads(const QString &site, const QString &fileName, std::function<void(bool)> answered);

signals:
    void DownloadRequested(Download *download, const QString &site, bool byUser);

private:
    QWebEnginePage &m_page;
    QWebEngineView &m_view;
    // The addresses the page asked for lately, newest last, and whether the user asked for each.
    QList<std::pair<QUrl, bool>> m_askedFor;
    // Since the user's last click or key in the page, while it has not been used for a download.
    QElapsedTimer m_userActivation;
};

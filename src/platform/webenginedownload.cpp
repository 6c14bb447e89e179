/*
 * Adapts a Qt WebEngine download request to the program's Download interface. Each getter reads
 * straight from the request, so nothing is cached here. The request's change signals are passed on
 * as progressed and finished, and listeners then read state() to learn what happened.
 */
#include "platform/webenginedownload.h"

#include <QFileInfo>
#include <QWebEngineDownloadRequest>

WebEngineDownload::WebEngineDownload(QWebEngineDownloadRequest *request) : Download(request), m_request(request)
{
    // Both byte counts lead to progressed, so a total that arrives late still refreshes the
    // display.
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, &Download::progressed);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &Download::progressed);
    // Finishing covers completion, cancellation and interruption alike, so listeners must call
    // state() to tell them apart.
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, &Download::finished);
}

QUrl WebEngineDownload::url() const
{
    return m_request->url();
}

QString WebEngineDownload::suggestedFileName() const
{
    return m_request->downloadFileName();
}

qint64 WebEngineDownload::totalBytes() const
{
    return m_request->totalBytes();
}

qint64 WebEngineDownload::receivedBytes() const
{
    return m_request->receivedBytes();
}

Download::State WebEngineDownload::state() const
{
    switch (m_request->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
        return State::Undecided;
    case QWebEngineDownloadRequest::DownloadInProgress:
        return State::Running;
    case QWebEngineDownloadRequest::DownloadCompleted:
        return State::Completed;
    case QWebEngineDownloadRequest::DownloadCancelled:
        return State::Cancelled;
    // An interruption, and any state the switch does not list, counts as Failed; failure() then
    // gives the engine's reason text.
    case QWebEngineDownloadRequest::DownloadInterrupted:
        break;
    }
    return State::Failed;
}

QString WebEngineDownload::failure() const
{
    return m_request->interruptReasonString();
}

// The path is split while the request is still undecided, and only then accepted. For example,
// /home/u/a.pdf gives the directory /home/u and the file name a.pdf.
void WebEngineDownload::save(const QString &path)
{
    const QFileInfo file(path);
    m_request->setDownloadDirectory(file.absolutePath());
    m_request->setDownloadFileName(file.fileName());
    m_request->accept();
}

void WebEngineDownload::cancel()
{
    m_request->cancel();
}

void WebEngineDownload::pause()
{
    m_request->pause();
}

void WebEngineDownload::resume()
{
    m_request->resume();
}

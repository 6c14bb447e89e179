#pragma once

#include "platform/download.h"

class QWebEngineDownloadRequest;

// A download of Qt WebEngine. It belongs to the engine's request, and goes with it.
class WebEngineDownload : public Download
{
    Q_OBJECT
public:
    explicit WebEngineDownload(QWebEngineDownloadRequest *request);

    QUrl url() const override;
    QString suggestedFileName() const override;
    qint64 totalBytes() const override;
    qint64 receivedBytes() const override;
    State state() const override;
    QString failure() const override;
    void save(const QString &path) override;
    void cancel() override;
    void pause() override;
    void resume() override;

private:
    QWebEngineDownloadRequest *m_request;
};

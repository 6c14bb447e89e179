#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// One download of the engine: a response it does not show, to be saved into a file or refused.
class Download : public QObject
{
    Q_OBJECT
public:
    enum class State { Undecided, Running, Completed, Cancelled, Failed };

    using QObject::QObject;

    virtual QUrl url() const = 0;
    // The name the server or the page suggests, as it is.
    virtual QString suggestedFileName() const = 0;
    // -1 while the size is not known.
    virtual qint64 totalBytes() const = 0;
    virtual qint64 receivedBytes() const = 0;
    virtual State state() const = 0;
    // Why a failed download failed, in words for the user.
    virtual QString failure() const = 0;
    // Starts writing into the file at path; only while undecided.
    virtual void save(const QString &path) = 0;
    virtual void cancel() = 0;
    // Holds a running download until it is resumed; what has come is kept.
    virtual void pause() = 0;
    virtual void resume() = 0;

signals:
    void progressed();
    // Completed, cancelled or failed.
    void finished();
};

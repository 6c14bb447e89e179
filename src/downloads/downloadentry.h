#pragma once

#include <QString>

// One download of the session as the downloads list shows it.
struct DownloadEntry
{
    // Stopped: by the program, for want of room; Blocked: the user or the site's rule refused it.
    enum class State { Saving, Waiting, Saved, Cancelled, Stopped, Blocked, Failed };

    // The file's name in folder; for one never saved, the name it would have had.
    QString name;
    QString folder;
    qint64 receivedBytes = 0;
    // -1 while the size is not known.
    qint64 totalBytes = -1;
    State state = State::Saving;
    // Why the program stopped it, or how it failed.
    QString reason;

    QString filePath() const { return folder + QLatin1Char('/') + name; }
    bool running() const { return state == State::Saving || state == State::Waiting; }
};

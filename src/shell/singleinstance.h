#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QLocalSocket;

// One program per user's files. The first start listens on a local socket in a folder that only
// the user can enter; a later start hands its addresses (none: a request to come forward) to the
// program that listens there, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        // This start is the program; it listens for later starts.
        Primary,
        // No socket could be set up (errorString says why); this start runs on its own.
        Unguarded,
        // The program runs already and has the addresses.
        HandedOver,
        // The program runs already but did not take the addresses (errorString says why).
        Failed,
        // Only offered: nobody listens, and this start did not begin to.
        NoneRunning,
    };

    // How long a start waits for another that is deciding at the same moment, and for the
    // running program to take a connection and the message.
    static constexpr int LockTimeoutMs = 10000;
    static constexpr int SendTimeoutMs = 5000;
    // A hand-over longer than this, or slower than this to arrive, is dropped.
    static constexpr qsizetype MaxMessageBytes = 1024 * 1024;
    static constexpr int ReceiveTimeoutMs = 10000;

    explicit SingleInstance(const QString &socketPath, QObject *parent = nullptr);

    Claim claim(const QList<QUrl> &addresses);
    // Hands the addresses to the running program if there is one, without ever listening:
    // Primary and Unguarded are never the answer.
    Claim offer(const QList<QUrl> &addresses);
    // From here on hand-overs are delivered, first those that arrived since the claim.
    void serve();
    QString errorString() const { return m_error; }

signals:
    // Addresses handed over by a later start; none asks the program to come forward.
    void handedOver(const QList<QUrl> &addresses);

private:
    Claim decide(const QList<QUrl> &addresses, bool listen);
    bool handOver(QLocalSocket &socket, const QList<QUrl> &addresses);
    void acceptPending();
    void receive(QLocalSocket *socket);
    void deliver(const QList<QUrl> &addresses);

    const QString m_socketPath;
    QLocalServer m_server;
    QString m_error;
    bool m_serving = false;
    QList<QList<QUrl>> m_waiting;
};

// The socket of the program that uses the user's current files (the folder of the profile and
// the cards, and the settings folder), in the user's runtime folder or, without one, in a
// private folder of the user's data area; empty when neither can be had.
QString InstanceSocketPath();

// A hand-over message: a first line that names it, then one address per line.
QByteArray EncodeHandOver(const QList<QUrl> &addresses);
// The openable addresses of a complete message, in order; nothing when it is no hand-over.
std::optional<QList<QUrl>> DecodeHandOver(const QByteArray &message);

#include "shell/singleinstance.h"

#include "shell/commandline.h"
#include "shell/paths.h"
#include "platform/userfile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray HandOverHeader = QByteArrayLiteral("evergleam-open");
constexpr int LockRetryMs = 10;

// Waits for the lock on an open file; the kernel lets go of it when the file is closed or its
// process ends, so a start that crashed leaves no lock behind.
bool lockWithin(int file, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
            return false;
        QThread::msleep(LockRetryMs);
    }
    return true;
}

// The socket's folder is the user's alone, but the kernel can tell for sure who is at the other
// end of a socket.
bool fromThisUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::getuid();
}

// Without a runtime folder (XDG_RUNTIME_DIR unset, and the fallback in the shared /tmp refused
// because another user could make it first) the lock and the socket go into the user's data
// area, in a folder as private as a runtime folder: a real folder, the user's own, 0700.
QString privateFolder(const QString &path)
{
    // A link in the folder's place is moved aside, never followed.
    SetAsideLink(path);
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat status{};
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return {};
    if ((status.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return {};
    return path;
}

} // namespace

QString InstanceSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = privateFolder(GetWindowsDir() + QStringLiteral("instance"));
    if (folder.isEmpty())
        return {};
    const QString files = UserFilesDir() + QLatin1Char('\n')
        + QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QByteArray key = QCryptographicHash::hash(files.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/evergleam-") + QString::fromLatin1(key) + QStringLiteral(".socket");
}

QByteArray EncodeHandOver(const QList<QUrl> &addresses)
{
    // The encoded form of an address has no spaces and no line breaks.
    QByteArray message = HandOverHeader + '\n';
    for (const QUrl &address : addresses)
        message += address.toEncoded() + '\n';
    return message;
}

std::optional<QList<QUrl>> DecodeHandOver(const QByteArray &message)
{
    // A message that does not end with its line break was cut off.
    if (!message.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = message.chopped(1).split('\n');
    if (lines.takeFirst() != HandOverHeader)
        return std::nullopt;
    QList<QUrl> addresses;
    for (const QByteArray &line : lines) {
        // Qt reads some addresses (a fragment that holds '#') differently once written again;
        // taken as they read after one more round, they arrive the same after every hand-over.
        const QUrl address = QUrl::fromEncoded(QUrl::fromEncoded(line, QUrl::StrictMode).toEncoded(), QUrl::StrictMode);
        if (IsOpenableAddress(address))
            addresses << address;
    }
    return addresses;
}

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent), m_socketPath(socketPath)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPending);
}

SingleInstance::Claim SingleInstance::claim(const QList<QUrl> &addresses)
{
    return decide(addresses, true);
}

SingleInstance::Claim SingleInstance::offer(const QList<QUrl> &addresses)
{
    return decide(addresses, false);
}

SingleInstance::Claim SingleInstance::decide(const QList<QUrl> &addresses, bool listen)
{
    if (m_socketPath.isEmpty()) {
        m_error = QStringLiteral("the user has no private folder for the socket");
        return listen ? Claim::Unguarded : Claim::NoneRunning;
    }

    // Starts at the same moment decide one after the other, so whoever finds nobody listening
    // listens before the next one looks.
    const QString lockPath = m_socketPath + QStringLiteral(".lock");
    SetAsideLink(lockPath);
    const int lock = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        return listen ? Claim::Unguarded : Claim::NoneRunning;
    }
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    if (!lockWithin(lock, LockTimeoutMs)) {
        m_error = QStringLiteral("another start of the program does not finish");
        return Claim::Failed;
    }

    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(SendTimeoutMs))
        return handOver(socket, addresses) ? Claim::HandedOver : Claim::Failed;
    if (socket.error() != QLocalSocket::ServerNotFoundError && socket.error() != QLocalSocket::ConnectionRefusedError) {
        m_error = QStringLiteral("the running program does not answer: %1").arg(socket.errorString());
        return Claim::Failed;
    }
    if (!listen)
        return Claim::NoneRunning;

    // Nobody listens: a socket file there was left by a program that crashed. The socket's folder
    // is the user's alone, and a hand-over is taken only from the same user.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath)) {
        m_error = m_server.errorString();
        return Claim::Unguarded;
    }
    return Claim::Primary;
}

bool SingleInstance::handOver(QLocalSocket &socket, const QList<QUrl> &addresses)
{
    socket.write(EncodeHandOver(addresses));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(SendTimeoutMs)) {
            m_error = QStringLiteral("the running program did not take the addresses: %1").arg(socket.errorString());
            return false;
        }
    }
    // The message waits in the socket until the program reads it, also after this start ends.
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::serve()
{
    m_serving = true;
    for (const QList<QUrl> &addresses : std::exchange(m_waiting, {}))
        emit handedOver(addresses);
}

void SingleInstance::acceptPending()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (fromThisUser(*socket)) {
            receive(socket);
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }
}

// A message is everything the sender writes before it closes the connection.
void SingleInstance::receive(QLocalSocket *socket)
{
    struct Incoming
    {
        QByteArray message;
        bool dropped = false;
    };
    const auto incoming = std::make_shared<Incoming>();
    const auto drop = [socket, incoming] {
        incoming->dropped = true;
        socket->abort();
    };
    connect(socket, &QLocalSocket::readyRead, socket, [socket, incoming, drop] {
        incoming->message += socket->readAll();
        if (incoming->message.size() > MaxMessageBytes)
            drop();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming] {
        socket->deleteLater();
        if (incoming->dropped)
            return;
        incoming->message += socket->readAll();
        if (const std::optional<QList<QUrl>> addresses = DecodeHandOver(incoming->message))
            deliver(*addresses);
    });
    QTimer::singleShot(ReceiveTimeoutMs, socket, drop);
}

void SingleInstance::deliver(const QList<QUrl> &addresses)
{
    if (m_serving)
        emit handedOver(addresses);
    else
        m_waiting << addresses;
}

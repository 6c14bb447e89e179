#pragma once

#include <QByteArray>
#include <QtGlobal>

// The multimedia command-string interface: devices opened, played, queried and closed by
// commands in text, each answered with an error number (0 for success) and a reply text.
class MciInterface
{
public:
    virtual ~MciInterface() = default;
    // Carries out one command. The reply text goes into the start of `reply` followed by a NUL,
    // cut to fit its size; the rest of the buffer is left as it was.
    virtual quint32 sendString(const QByteArray &command, QByteArray &reply) = 0;
    // The text of an error number into `buffer` the same way; false when the number has none.
    virtual bool getErrorString(quint32 error, QByteArray &buffer) = 0;
};

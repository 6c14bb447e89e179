/*
 * Wraps the string interface of the music device. Commands and error lookups use a fixed,
 * space-filled buffer that is cut at its first NUL. Failures come back as text that NumericValue
 * reads back as the error number.
 */
#include "music/mcistrings.h"

#include "platform/mciinterface.h"

namespace {

// Replies and error texts come back in a buffer of this many characters.
constexpr int ReplyBufferLength = 128;

} // namespace

QString SendMciCommand(MciInterface &mci, const QString &command)
{
    // The reply is written into this space-filled buffer, and TrimAtNull then cuts it at the first
    // NUL.
    QByteArray reply(ReplyBufferLength, ' ');
    const quint32 error = mci.sendString(command.toLocal8Bit(), reply);
    if (error == 0)
        return TrimAtNull(QString::fromLocal8Bit(reply));
    // The leading space keeps failures apart from replies, and NumericValue skips it: a failure
    // gives " 263", which reads back as 263.
    return QLatin1Char(' ') + QString::number(error);
}

QString MciErrorText(MciInterface &mci, qint32 code)
{
    QByteArray buffer(ReplyBufferLength, ' ');
    if (!mci.getErrorString(quint32(code), buffer))
        return QStringLiteral("BadCall");
    return TrimAtNull(QString::fromLocal8Bit(buffer));
}

QString TrimAtNull(const QString &buffer)
{
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

double NumericValue(const QString &text)
{
    qsizetype i = 0;
    // Reads past the end return a null QChar, so every loop stops at the end of the text without a
    // separate bounds check.
    const auto at = [&text](qsizetype k) { return k < text.size() ? text[k] : QChar(); };
    const auto digit = [&at](qsizetype k) { return at(k) >= u'0' && at(k) <= u'9'; };
    while (at(i) == u' ' || at(i) == u'\t' || at(i) == u'\n' || at(i) == u'\r')
        ++i;
    const qsizetype start = i;
    if (at(i) == u'+' || at(i) == u'-')
        ++i;
    const qsizetype digitsFrom = i;
    while (digit(i))
        ++i;
    if (at(i) == u'.') {
        ++i;
        while (digit(i))
            ++i;
    }
    // Returns 0 when there is no digit, or only a lone dot. For example, "-." gives 0 and "-.5"
    // gives -0.5.
    if (i == digitsFrom || (i == digitsFrom + 1 && at(digitsFrom) == u'.'))
        return 0.0;
    // An exponent counts only when digits follow it.
    if (at(i) == u'e' || at(i) == u'E') {
        qsizetype e = i + 1;
        if (at(e) == u'+' || at(e) == u'-')
            ++e;
        if (digit(e)) {
            while (digit(e))
                ++e;
            i = e;
        }
    }
    // Only the matched part is converted. For example, " 12.5e3x" gives 12500, and "7e+" gives 7.
    return text.mid(start, i - start).toDouble();
}

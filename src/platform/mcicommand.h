#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Error numbers of the command-string interface.
namespace MciError {
inline constexpr quint32 UnrecognizedKeyword = 259;
inline constexpr quint32 UnrecognizedCommand = 261;
inline constexpr quint32 InvalidDeviceName = 263;
inline constexpr quint32 DeviceOpen = 265;
inline constexpr quint32 CannotLoadDriver = 266;
inline constexpr quint32 MissingCommandString = 267;
inline constexpr quint32 BadInteger = 270;
inline constexpr quint32 MissingParameter = 273;
inline constexpr quint32 FileNotFound = 275;
inline constexpr quint32 OutOfRange = 282;
inline constexpr quint32 DuplicateAlias = 289;
inline constexpr quint32 NoClosingQuote = 294;
inline constexpr quint32 InvalidFile = 296;
inline constexpr quint32 SequencerPortInUse = 337;
inline constexpr quint32 NoSoundOutput = 343;
} // namespace MciError

// The text the interface gives for one of its error numbers; empty for a number it does not know.
QByteArray MciErrorDescription(quint32 error);

// The words of a command: runs of characters between blanks, where a double-quoted run is one
// word without its quotes, blanks and all. `error` is set when a quote is left open.
struct MciWords
{
    QList<QByteArray> words;
    quint32 error = 0;
};
MciWords SplitMciCommand(const QByteArray &command);

// One command the sequencer understands, checked for its shape.
struct MciCommand
{
    enum class Verb { SysInfoQuantity, Open, Play, StatusMode, Close };
    Verb verb = Verb::Close;
    QByteArray device;   // the alias, or for sysinfo the device type
    QByteArray fileName; // open
    QByteArray type;     // open: the device type
    qint64 from = 0;     // play: the position to play from
    quint32 error = 0;   // non-zero when the command is not one of these
};
MciCommand ParseMciCommand(const QByteArray &command);

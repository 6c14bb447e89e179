/*
 * Parses command strings for the sequencer in two steps: SplitMciCommand cuts the text into words,
 * then ParseMciCommand picks a verb by the first word and checks the following words against that
 * verb's shape. Every failure comes back as an MciCommand carrying only an error number, which
 * MciErrorDescription turns into text. Verbs and keywords match without regard to case, while
 * device, file and type words are kept as written.
 */
#include "platform/mcicommand.h"

QByteArray MciErrorDescription(quint32 error)
{
    // Any number without a case here, 0 included, gives an empty text.
    switch (error) {
    case MciError::UnrecognizedKeyword:
        return "The command has a word that does not belong to it.";
    case MciError::UnrecognizedCommand:
        return "The command is not known.";
    case MciError::InvalidDeviceName:
        return "The device is not open or is not known.";
    case MciError::DeviceOpen:
        return "The sequencer is already open under another name.";
    case MciError::CannotLoadDriver:
        return "The instrument sounds (SoundFont) cannot be loaded.";
    case MciError::MissingCommandString:
        return "No command was given.";
    case MciError::BadInteger:
        return "A number in the command is not a whole number.";
    case MciError::MissingParameter:
        return "The command needs a word that is missing.";
    case MciError::FileNotFound:
        return "The song file cannot be found.";
    case MciError::OutOfRange:
        return "A number in the command is out of range.";
    case MciError::DuplicateAlias:
        return "That name is already used by an open device.";
    case MciError::NoClosingQuote:
        return "A quoted name in the command is not closed.";
    case MciError::InvalidFile:
        return "The file is not a MIDI song.";
    case MciError::SequencerPortInUse:
        return "The sound output is in use by another program.";
    case MciError::NoSoundOutput:
        return "No sound output was found to play music on.";
    default:
        return {};
    }
}

MciWords SplitMciCommand(const QByteArray &command)
{
    MciWords result;
    // Only space and tab separate words; a newline or other whitespace stays inside a word.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    qsizetype i = 0;
    while (i < command.size()) {
        if (isBlank(command[i])) {
            ++i;
        } else if (command[i] == '"') {
            // A quoted word runs to the next quote, with no escapes: open "my song.mid" alias bg
            // gives open, my song.mid, alias and bg, and "" gives an empty word.
            const qsizetype close = command.indexOf('"', i + 1);
            if (close < 0) {
                result.error = MciError::NoClosingQuote;
                return result;
            }
            result.words << command.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype start = i;
            // A plain word also stops at a quote, so ab"c d" splits into ab and c d.
            while (i < command.size() && !isBlank(command[i]) && command[i] != '"')
                ++i;
            result.words << command.mid(start, i - start);
        }
    }
    return result;
}

namespace {

bool is(const QByteArray &word, const char *keyword)
{
    return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

MciCommand failed(quint32 error)
{
    // The verb stays at its default, Close, so callers must check error before verb.
    MciCommand command;
    command.error = error;
    return command;
}

MciCommand parseOpen(const QList<QByteArray> &w)
{
    MciCommand command;
    command.verb = MciCommand::Verb::Open;
    if (w.size() < 2)
        return failed(MciError::MissingParameter);
    command.fileName = w[1];
    // Without an alias the device is named by the file name itself.
    command.device = w[1];
    // Keywords come in pairs after the file name; a repeated type or alias overwrites the earlier
    // one, so open a.mid alias x alias y opens as y.
    for (qsizetype i = 2; i < w.size(); i += 2) {
        if (!is(w[i], "type") && !is(w[i], "alias"))
            return failed(MciError::UnrecognizedKeyword);
        if (i + 1 >= w.size())
            return failed(MciError::MissingParameter);
        (is(w[i], "type") ? command.type : command.device) = w[i + 1];
    }
    return command;
}

MciCommand parsePlay(const QList<QByteArray> &w)
{
    MciCommand command;
    command.verb = MciCommand::Verb::Play;
    if (w.size() < 2)
        return failed(MciError::MissingParameter);
    command.device = w[1];
    // Play with only a device keeps from at its default 0.
    if (w.size() == 2)
        return command;
    if (!is(w[2], "from"))
        return failed(MciError::UnrecognizedKeyword);
    if (w.size() < 4)
        return failed(MciError::MissingParameter);
    if (w.size() > 4)
        return failed(MciError::UnrecognizedKeyword);
    bool ok = false;
    // toLongLong fails on non-digits and on values beyond 64 bits, so play x from 5k gives
    // BadInteger; whether the number is in range is left to the device.
    command.from = w[3].toLongLong(&ok);
    if (!ok)
        return failed(MciError::BadInteger);
    return command;
}

} // namespace

MciCommand ParseMciCommand(const QByteArray &text)
{
    const MciWords split = SplitMciCommand(text);
    if (split.error)
        return failed(split.error);
    const QList<QByteArray> &w = split.words;
    if (w.isEmpty())
        return failed(MciError::MissingCommandString);

    const QByteArray &verb = w[0];
    if (is(verb, "open"))
        return parseOpen(w);
    if (is(verb, "play"))
        return parsePlay(w);

    // The other commands are a verb, a device and at most one item.
    MciCommand command;
    if (is(verb, "sysinfo"))
        command.verb = MciCommand::Verb::SysInfoQuantity;
    else if (is(verb, "status"))
        command.verb = MciCommand::Verb::StatusMode;
    else if (is(verb, "close"))
        command.verb = MciCommand::Verb::Close;
    else
        return failed(MciError::UnrecognizedCommand);

    // Close takes two words (close x), sysinfo and status take three (status x mode); fewer is a
    // missing parameter and more an unrecognized keyword.
    const qsizetype words = command.verb == MciCommand::Verb::Close ? 2 : 3;
    if (w.size() < words)
        return failed(MciError::MissingParameter);
    if (w.size() > words)
        return failed(MciError::UnrecognizedKeyword);
    // For sysinfo the second word is a device type rather than an alias, yet it is stored in
    // device all the same.
    if (command.verb == MciCommand::Verb::SysInfoQuantity && !is(w[2], "quantity"))
        return failed(MciError::UnrecognizedKeyword);
    if (command.verb == MciCommand::Verb::StatusMode && !is(w[2], "mode"))
        return failed(MciError::UnrecognizedKeyword);
    command.device = w[1];
    return command;
}

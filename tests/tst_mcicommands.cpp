/*
 * Tests how MCI command strings are parsed into a verb, a device and a file name, how numbers are
 * read from the start of reply text, and the reply and error-text helpers, run against a scripted
 * device. ParseMciCommand reports a problem as an MciError number, with 0 for success.
 * SendMciCommand turns a failed command into its error number after a space, and NumericValue
 * reads that number back.
 */
#include "fakeplatform.h"
#include "music/mcistrings.h"
#include "platform/mcicommand.h"

#include <QTest>

using Verb = MciCommand::Verb;

class TestMciCommands : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void numericValue_data();
    void numericValue();
    void repliesAndErrorTexts();
};

void TestMciCommands::parse_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<quint32>("error");
    QTest::addColumn<int>("verb");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QByteArray>("fileName");

    // Error rows leave verb, device and file name at their defaults; parse returns before reading
    // them.
    const auto row = [](const char *name, const QByteArray &command, quint32 error, Verb verb = Verb::Close,
                        const QByteArray &device = {}, const QByteArray &fileName = {}) {
        QTest::newRow(name) << command << error << int(verb) << device << fileName;
    };
    // For sysinfo the device type itself, not an alias, becomes the device.
    row("sysinfo", "sysinfo sequencer quantity", 0, Verb::SysInfoQuantity, "sequencer");
    row("open a quoted path with blanks", "open \"/home/a b/Music/Deck the Halls.mid\" type sequencer alias tunebox", 0,
        Verb::Open, "tunebox", "/home/a b/Music/Deck the Halls.mid");
    // Keywords after the file name may come in either order.
    row("open: alias before type", "open x.mid alias box type sequencer", 0, Verb::Open, "box", "x.mid");
    // Without an alias the file name doubles as the device.
    row("open without alias is named by its file", "open x.mid", 0, Verb::Open, "x.mid", "x.mid");
    // Leading, trailing and repeated blanks and tabs all separate words; the from position is
    // accepted but does not show in the result.
    row("keywords in any case, blanks and tabs", "  PLAY\ttunebox  FROM 0 ", 0, Verb::Play, "tunebox");
    row("play without a position", "play tunebox", 0, Verb::Play, "tunebox");
    row("status", "status tunebox mode", 0, Verb::StatusMode, "tunebox");
    row("close", "close tunebox", 0, Verb::Close, "tunebox");

    // A string of only blanks counts as empty.
    row("empty", "   ", MciError::MissingCommandString);
    row("unknown command", "pause tunebox", MciError::UnrecognizedCommand);
    row("quote left open", "open \"/a/b.mid type sequencer alias tunebox", MciError::NoClosingQuote);
    // A quote inside a name ends the quoted word early: the rest no longer reads as the command.
    row("quote inside a name", "open \"/a/Say \"hi\".mid\" type sequencer alias tunebox", MciError::UnrecognizedKeyword);
    // A missing file and a keyword with no value are both missing parameters; a word the verb does
    // not take, such as play's to, is an unrecognized keyword instead.
    row("open without a file", "open", MciError::MissingParameter);
    row("keyword without its value", "open x.mid type", MciError::MissingParameter);
    row("play from a non-number", "play tunebox from start", MciError::BadInteger);
    row("play with an unknown keyword", "play tunebox to 10", MciError::UnrecognizedKeyword);
    // status takes only mode and sysinfo only quantity here; another word is unrecognized, while
    // no item at all counts as missing.
    row("status of something else", "status tunebox length", MciError::UnrecognizedKeyword);
    row("sysinfo of something else", "sysinfo sequencer name", MciError::UnrecognizedKeyword);
    row("close with extra words", "close tunebox now", MciError::UnrecognizedKeyword);
    row("status without an item", "status tunebox", MciError::MissingParameter);
}

void TestMciCommands::parse()
{
    QFETCH(QByteArray, command);
    QFETCH(quint32, error);
    const MciCommand parsed = ParseMciCommand(command);
    QCOMPARE(parsed.error, error);
    // On error the remaining columns hold only defaults, so they are not compared.
    if (error)
        return;
    QFETCH(int, verb);
    QFETCH(QByteArray, device);
    QFETCH(QByteArray, fileName);
    QCOMPARE(int(parsed.verb), verb);
    QCOMPARE(parsed.device, device);
    QCOMPARE(parsed.fileName, fileName);
}

void TestMciCommands::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // The number is read from the start of the text, and reading stops at the first character that
    // cannot continue it; text with no number reads as 0.
    QTest::newRow("empty") << "" << 0.0;
    // A leading blank is skipped, so a failed command's reply of " 337" reads back as its error
    // number.
    QTest::newRow("error number after a space") << " 337" << 337.0;
    QTest::newRow("true") << "-1" << -1.0;
    QTest::newRow("word") << "abc" << 0.0;
    QTest::newRow("number then text") << "7 songs" << 7.0;
    QTest::newRow("reply buffer of blanks") << QString(128, u' ') << 0.0;
    QTest::newRow("fraction") << "0.4" << 0.4;
    // An exponent counts only once digits follow the e; with 2e the bare e ends the number, giving
    // 2.
    QTest::newRow("exponent") << "1e3x" << 1000.0;
    QTest::newRow("e without digits") << "2e" << 2.0;
    // A sign or a point with no digits gives 0.
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
}

void TestMciCommands::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(NumericValue(text), value);
}

void TestMciCommands::repliesAndErrorTexts()
{
    // Answers are keyed by the command's first word, each a pair of error number and reply text; a
    // command with no answer succeeds with an empty reply, as close does below.
    ScriptedMci mci;
    mci.answers["status"] = {0, "playing"};
    mci.answers["play"] = {263, {}};
    mci.errorTexts[343] = "No sound output was found to play music on.";
    QCOMPARE(SendMciCommand(mci, "status tunebox mode"), "playing");
    QCOMPARE(SendMciCommand(mci, "close tunebox"), "");
    // A failing command returns its error number after a space instead of a reply.
    QCOMPARE(SendMciCommand(mci, "play tunebox from 0"), " 263");
    QCOMPARE(MciErrorText(mci, 343), "No sound output was found to play music on.");
    // When the device has no text for an error, MciErrorText falls back to BadCall.
    QCOMPARE(MciErrorText(mci, 999), "BadCall");

    // TrimAtNull keeps the text before the first NUL, dropping the blank padding after it.
    QCOMPARE(TrimAtNull(QStringLiteral("stopped") + QChar(0) + QStringLiteral("   ")), "stopped");
    QCOMPARE(TrimAtNull("no nul"), "no nul");

    // Every error the sequencer gives has a text of its own.
    for (quint32 error : {MciError::InvalidDeviceName, MciError::FileNotFound, MciError::InvalidFile,
                          MciError::SequencerPortInUse, MciError::NoSoundOutput, MciError::CannotLoadDriver})
        QVERIFY2(!MciErrorDescription(error).isEmpty(), qPrintable(QString::number(error)));
    // A number outside that list has no description.
    QVERIFY(MciErrorDescription(999).isEmpty());
}

// Runs with a core application and no GUI.
QTEST_GUILESS_MAIN(TestMciCommands)
#include "tst_mcicommands.moc"

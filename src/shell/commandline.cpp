/*
 * Parses the program's arguments into a CommandLine holding an action, output text, error lines
 * and addresses. A parse failure refuses the run, and help is checked before version; any of these
 * ends parsing at once. Otherwise each positional argument is resolved in order. An argument that
 * names nothing becomes an error line rather than stopping the rest.
 */
#include "shell/commandline.h"

#include "platform/addresstext.h"
#include "platform/appnames.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// Only explicit path forms count, so a bare name such as page.html goes on to be read as an
// address instead.
bool looksLikePath(const QString &text)
{
    return text.startsWith(QLatin1Char('/')) || text.startsWith(QStringLiteral("./"))
        || text.startsWith(QStringLiteral("../")) || text == QStringLiteral(".") || text == QStringLiteral("..");
}

// The address one argument names; an empty URL, with why set, when it names none.
QUrl addressOf(const QString &argument, const QDir &workingDirectory, QString &why)
{
    // An existing file wins over reading the text as an address. The empty check keeps an empty
    // argument from naming the working directory itself.
    if (!argument.isEmpty()) {
        const QFileInfo file(workingDirectory, argument);
        if (file.exists())
            return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    // For example, ./missing.html is refused as "no such file" rather than being read as a host
    // name.
    if (looksLikePath(argument)) {
        why = QStringLiteral("no such file");
        return {};
    }
    // Anything else reads as it would in the address box; a file that is not there is named
    // only by its file address.
    const QUrl url = AddressFromText(argument);
    // A local-file result is kept only when the argument itself began with file:. A file address
    // the address reading made from plain text is refused.
    const bool writtenAsFile = argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
    if (IsOpenableAddress(url) && (!url.isLocalFile() || writtenAsFile))
        return url;
    why = QStringLiteral("not an address");
    return {};
}

// Everything from the first newline of Qt's text is kept; only its first line is replaced.
QString helpText(const QCommandLineParser &parser)
{
    // Qt's text names the executable as it was started; the usage line names the command.
    const QString generated = parser.helpText();
    return QStringLiteral("Usage: %1 [options] [ADDRESS...]").arg(CommandName)
        + generated.mid(generated.indexOf(QLatin1Char('\n')));
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments, const QString &workingDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("%1: a holiday-decorated web browser.\n\n"
                       "Opens the start page, or each ADDRESS (a web address or a file) in a browser\n"
                       "window of its own. While the browser runs, a further start hands its addresses\n"
                       "to it and ends.")
            .arg(AppName));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("ADDRESS"), QStringLiteral("A web address or the path of a file."),
                                 QStringLiteral("[ADDRESS...]"));

    CommandLine result;
    // A parse error gives two error lines and no addresses.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Refuse;
        result.errors << QStringLiteral("%1: %2").arg(CommandName, parser.errorText())
                      << QStringLiteral("Try '%1 --help' for more information.").arg(CommandName);
        return result;
    }
    // When both help and version are given, help wins.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::PrintHelp;
        result.output = helpText(parser);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::PrintVersion;
        result.output = QStringLiteral("%1 %2\n").arg(AppName, AppVersion);
        return result;
    }

    const QDir directory(workingDirectory);
    for (const QString &argument : parser.positionalArguments()) {
        QString why;
        const QUrl address = addressOf(argument, directory, why);
        // For example, an argument ./x that does not exist yields "skipped './x': no such file"
        // after the command name, and the remaining arguments are still read.
        if (address.isEmpty())
            result.errors << QStringLiteral("%1: skipped '%2': %3").arg(CommandName, argument, why);
        else
            result.addresses << address;
    }
    return result;
}

#pragma once

#include "platform/addresstext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the program's command line, `evergleam [OPTION...] [ADDRESS...]`, asks for.
struct CommandLine
{
    enum class Action { Start, PrintHelp, PrintVersion, Refuse };

    Action action = Action::Start;
    // Start: the addresses to open, in the order given; none means the start page.
    QList<QUrl> addresses;
    // PrintHelp, PrintVersion: the text for standard output.
    QString output;
    // Lines for standard error: the arguments skipped as no address, or why the line is refused.
    QStringList errors;
};

// The command that starts the program, as its messages name it.
inline const QString CommandName = QStringLiteral("evergleam");

// The exit status of a start refused for its command line.
inline constexpr int ExitUsage = 2;

// The arguments as given (the program's name first). Relative file paths are taken from
// workingDirectory.
CommandLine ParseCommandLine(const QStringList &arguments, const QString &workingDirectory);


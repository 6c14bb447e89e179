// The command the desktop and other programs run. A link handed to a program that runs already
// should not wait for the browser engine's libraries to load only to be passed on: this start
// links Qt Core and Qt Network alone, hands its addresses to the running program and ends. When
// none runs, or the command line asks for anything else, it becomes the program itself, which
// reads the same command line again.

#include "shell/commandline.h"
#include "shell/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The program lies beside this launcher, wherever a link to the launcher was started from.
QByteArray programPath()
{
    const QFileInfo launcher(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QFile::encodeName(launcher.dir().filePath(CommandName));
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = ParseCommandLine(arguments, QDir::currentPath());
    if (commandLine.action == CommandLine::Action::Start) {
        int coreArgc = 1;
        QCoreApplication application(coreArgc, argv);
        SingleInstance instance(InstanceSocketPath());
        if (instance.offer(commandLine.addresses) == SingleInstance::Claim::HandedOver)
            return 0;
    }
    // The program says what went wrong, if anything did, and gives the exit status.
    const QByteArray program = programPath();
    ::execv(program.constData(), argv);
    std::fprintf(stderr, "%s: cannot start %s: %s\n", qPrintable(CommandName), program.constData(), std::strerror(errno));
    return 1;
}

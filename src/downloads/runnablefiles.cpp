/*
 * Decides whether the desktop would run a downloaded file instead of showing it, and gives the
 * reason in words for the user. TraitsOf reads from the disk the file's name, its execute bits,
 * its first bytes, and its MIME type with that type's ancestors. runsAs checks the head's magic
 * bytes first, then the suffix and the types against each kind in table order, and falls back to
 * the execute bits. WhyItRuns turns the kind it finds into a translated sentence, which is empty
 * for a file that would only be shown.
 */
#include "downloads/runnablefiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// No is only the fall-back of runsAs; no table entry carries it.
enum class Runs { No, Program, Script, Launcher, Package };

struct Kind
{
    Runs runs;
    QStringList suffixes;
    QStringList mimeTypes;
};

// Built once on the first call and shared after that; the order of the entries decides which kind
// wins when a file matches more than one.
const QList<Kind> &kinds()
{
    static const QList<Kind> all{
        {Runs::Program,
         {"exe", "com", "msi", "scr", "appimage", "jar", "elf", "so", "out"},
         {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
          "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
          "application/vnd.appimage", "application/x-iso9660-appimage", "application/java-archive",
          "application/x-java-archive"}},
        {Runs::Script,
         {"sh", "bash", "zsh", "ksh", "csh", "tcsh", "fish", "py", "pyw", "pyc", "pyo", "pl", "pm", "rb", "php",
          "lua", "tcl", "awk", "bat", "cmd", "ps1", "vbs", "wsf", "command", "applescript"},
         {"application/x-shellscript", "application/x-csh", "text/x-python", "text/x-python3",
          "application/x-python-bytecode", "application/x-perl", "text/x-perl", "application/x-ruby",
          "application/x-php", "text/x-lua", "text/x-tcl", "application/x-awk", "application/x-bat",
          "application/x-msdos-program"}},
        {Runs::Launcher, {"desktop", "kdelnk", "flatpakref", "flatpakrepo"},
         {"application/x-desktop", "application/vnd.flatpak.ref", "application/vnd.flatpak.repo"}},
        {Runs::Package, {"deb", "rpm", "run", "snap", "flatpak", "apk", "pkg"},
         {"application/vnd.debian.binary-package", "application/x-deb", "application/x-rpm",
          "application/x-redhat-package-manager", "application/vnd.snap", "application/vnd.flatpak",
          "application/x-makeself"}},
    };
    return all;
}

Runs runsAs(const FileTraits &file)
{
    // The four bytes 0x7f "ELF" start an ELF binary, so a program is found by its content even
    // with no suffix or execute bit; FileHeadBytes of 4 is just enough to hold them.
    if (file.head.startsWith("\x7f" "ELF"))
        return Runs::Program;
    if (file.head.startsWith("#!"))
        return Runs::Script;
    // suffix() takes the part after the last dot, and lowering it lets "Setup.EXE" match "exe"; a
    // name without a dot gives an empty suffix, which no list holds.
    const QString suffix = QFileInfo(file.name).suffix().toLower();
    // Each kind is tried on both the suffix and the types before the next kind is tried, so
    // "report.deb" typed as a shell script counts as a script, because Script comes before
    // Package.
    for (const Kind &kind : kinds()) {
        if (kind.suffixes.contains(suffix))
            return kind.runs;
        for (const QString &type : file.mimeTypes) {
            if (kind.mimeTypes.contains(type))
                return kind.runs;
        }
    }
    // Nothing known matched, but a set execute bit alone still makes the file a program.
    return file.executable ? Runs::Program : Runs::No;
}

} // namespace

QString WhyItRuns(const FileTraits &file)
{
    // Each kind except No has its own sentence; No breaks out to the empty string below.
    switch (runsAs(file)) {
    case Runs::No:
        break;
    case Runs::Program:
        return QCoreApplication::translate("RunnableFiles", "it is a program, which would run");
    case Runs::Script:
        return QCoreApplication::translate("RunnableFiles", "it is a script, which would run");
    case Runs::Launcher:
        return QCoreApplication::translate("RunnableFiles", "it is a launcher, which would start a program");
    case Runs::Package:
        return QCoreApplication::translate("RunnableFiles", "it is a package, which would install a program");
    }
    return {};
}

FileTraits TraitsOf(const QString &path)
{
    FileTraits traits;
    const QFileInfo info(path);
    traits.name = info.fileName();
    // Any one bit counts; ExeUser is the current user's bit, which can differ from the owner's.
    traits.executable =
        info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ExeUser);
    QFile file(path);
    // A file that cannot be opened keeps an empty head, so only its name, bits and types decide.
    if (file.open(QIODevice::ReadOnly))
        traits.head = file.read(FileHeadBytes);
    // The ancestors let a type that is a kind of a listed type match as well.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    traits.mimeTypes = QStringList{type.name()} + type.allAncestors();
    return traits;
}

/*
 * Checks, before the engine starts, that its helper program can run. EngineHelperPath takes the
 * environment override, else Qt's installed helper, using the one beside the program only when the
 * installed one is missing. EngineHelperUsable needs an executable file, then compares the first
 * 64 KiB of it with that of the running program. The ELF class, byte order and machine must match,
 * and every loadable segment must lie within the file's size, so a truncated helper is refused.
 */
#include "platform/enginehelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cstring>
#include <elf.h>

namespace {

const QString HelperName = QStringLiteral("QtWebEngineProcess");
// Program headers sit near the start of an executable; this much of the file holds them.
constexpr qint64 HeadBytes = 64 * 1024;

template <typename Header, typename ProgramHeader>
bool segmentsWithin(const QByteArray &head, qint64 size)
{
    if (head.size() < qsizetype(sizeof(Header)))
        return false;
    Header header;
    std::memcpy(&header, head.constData(), sizeof header);
    // Only executables and shared objects run; another program-header entry size means a different
    // layout, and no headers means nothing to load.
    if ((header.e_type != ET_EXEC && header.e_type != ET_DYN) || header.e_phentsize != sizeof(ProgramHeader)
        || header.e_phnum == 0)
        return false;
    // The whole header table must lie within the bytes read, so no segment is read past the
    // buffer.
    if (quint64(header.e_phoff) + quint64(header.e_phnum) * sizeof(ProgramHeader) > quint64(head.size()))
        return false;
    for (int i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment;
        std::memcpy(&segment, head.constData() + header.e_phoff + i * sizeof(ProgramHeader), sizeof segment);
        // A segment ending past the file's size, as in a cut-off copy, could not be mapped.
        if (segment.p_type == PT_LOAD && quint64(segment.p_offset) + quint64(segment.p_filesz) > quint64(size))
            return false;
    }
    return true;
}

quint16 machineOf(const QByteArray &head)
{
    quint16 machine = 0;
    // e_machine sits at the same offset in 32- and 64-bit headers, so the 64-bit layout serves
    // both; callers have checked that a full 32-bit header is there.
    std::memcpy(&machine, head.constData() + offsetof(Elf64_Ehdr, e_machine), sizeof machine);
    return machine;
}

QByteArray headOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(HeadBytes);
}

} // namespace

QString EngineHelperPath()
{
    const QString configured = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!configured.isEmpty())
        return configured;
    const QString installed = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/') + HelperName;
    const QString besideProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + HelperName;
    // With no installed helper but one beside the program, the latter is used; with neither, the
    // installed path is returned and then fails the checks.
    return QFileInfo::exists(installed) || !QFileInfo::exists(besideProgram) ? installed : besideProgram;
}

bool IsLoadableProgram(const QByteArray &head, qint64 size, const QByteArray &selfHead)
{
    // A script names its own interpreter, which loads it.
    if (head.startsWith("#!"))
        return true;
    if (!head.startsWith(ELFMAG) || !selfHead.startsWith(ELFMAG) || head.size() < qsizetype(sizeof(Elf32_Ehdr))
        || selfHead.size() < qsizetype(sizeof(Elf32_Ehdr)))
        return false;
    // Class and data bytes give word size and byte order; together with the machine they must
    // equal the running program's.
    if (head[EI_CLASS] != selfHead[EI_CLASS] || head[EI_DATA] != selfHead[EI_DATA]
        || machineOf(head) != machineOf(selfHead))
        return false;
    return head[EI_CLASS] == ELFCLASS64 ? segmentsWithin<Elf64_Ehdr, Elf64_Phdr>(head, size)
                                        : segmentsWithin<Elf32_Ehdr, Elf32_Phdr>(head, size);
}

bool EngineHelperUsable()
{
    const QFileInfo helper(EngineHelperPath());
    if (!helper.isFile() || !helper.isExecutable())
        return false;
    return IsLoadableProgram(headOf(helper.filePath()), helper.size(),
                             headOf(QCoreApplication::applicationFilePath()));
}

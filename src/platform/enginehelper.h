#pragma once

#include <QByteArray>
#include <QString>

// The browser engine runs its pages in a helper program. Without a usable one the engine ends
// the whole program at its first page, so the program looks for it first.

// Where the engine looks for its helper: QTWEBENGINEPROCESS_PATH when set, otherwise Qt's
// folder of helper programs, then the program's own folder.
QString EngineHelperPath();

// Whether a file that starts with head and is size bytes long is a program this machine can
// load: a script, or an executable in the running program's own format whose loaded segments
// all lie within the file. selfHead is the start of the running program.
bool IsLoadableProgram(const QByteArray &head, qint64 size, const QByteArray &selfHead);

// Whether the helper is there, may be run and can be loaded.
bool EngineHelperUsable();

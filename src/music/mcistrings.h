#pragma once

#include <QString>

class MciInterface;

// Sends one command string; the reply text, or on failure the error number as decimal text
// after one space.
QString SendMciCommand(MciInterface &mci, const QString &command);
// The interface's text for an error number, "BadCall" when it has none.
QString MciErrorText(MciInterface &mci, qint32 code);
// The text before the first NUL character, or all of it when there is none.
QString TrimAtNull(const QString &buffer);

// The number a text starts with, read the forgiving way replies and settings are read:
// leading blanks skipped, reading stops at the first character that cannot continue the
// number, and text without a number gives 0.
double NumericValue(const QString &text);

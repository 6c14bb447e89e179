#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the 8-bit code page of the sites file's texts. Every byte decodes to a
// character of its own, so decoding and encoding again gives back the same bytes; a character
// the code page lacks is encoded as "?" (a character outside the 16-bit range as one "?").
QString FromWindows1252(QByteArrayView bytes);
QByteArray ToWindows1252(QStringView text);

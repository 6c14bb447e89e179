/*
 * One title string for the program, inline so every includer shares it.
 */
#pragma once

#include <QString>

inline const QString AppTitle = QStringLiteral("Evergleam Browser 1996");

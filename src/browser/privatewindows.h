#pragma once

#include <QString>

class QListWidgetItem;

// How a private window is told apart from the others: the word the main window's caption
// carries while it is current, and its entry of the window list.
inline const QString PrivateWord = QStringLiteral("Private");

// The main window's caption for the current window's page: the word first, so that it stays in
// sight when the desktop cuts a long caption short, and read out first.
QString WindowCaption(const QString &title, bool privateWindow);

// The entry keeps its number as its text, drawn in the colours of a winter night, and says
// what it is to a screen reader and under the pointer.
void MarkPrivateEntry(QListWidgetItem &entry);

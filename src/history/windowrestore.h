#pragma once

#include <QList>
#include <QString>

class BrowserWindowSet;
struct WindowState;

// Brings the windows of a state back under their numbers, each with its bulbs as they were and
// its address in the box; the current window becomes current again and loads its page, the
// others get their browser instance and load their page when first selected. The first window
// is the one start-up made; when no instance can be made for the current window, the windows
// before it come back. A window whose address a start may not open (IsOpenableAddress) comes
// back blank with its bulbs: the numbers of those are returned.
QList<qint16> RestoreWindows(BrowserWindowSet &windows, const WindowState &state);
// What the status bar adds about a restore: windows left out of a long file, windows brought
// back blank. Empty when there is nothing to add.
QString RestoreNotes(qsizetype droppedWindows, const QList<qint16> &blank);

#pragma once

#include <QtGlobal>

// The window's drag state, shared by bulb drags and card drags. Positions are those of the
// press: for a bulb in pixels of its strip, for a card in twips of the card (DownX, DownY) and
// pixels (GrabX, GrabY).
struct DragState
{
    bool BulbMouseDown = false;
    bool CardMouseDown = false;
    bool Dragging = false;
    // The next double-click on a strip, or click on a card, is the end of a drag: ignored once.
    bool SuppressClick = false;
    qint16 DragIndex = 0;
    float DownX = 0;
    float DownY = 0;
    qint16 GrabX = 0;
    qint16 GrabY = 0;
    // Where the dragged card lay when it was pressed.
    qint16 StartLeft = 0;
    qint16 StartTop = 0;
};

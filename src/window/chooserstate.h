#pragma once

#include <QtGlobal>

// The card-design chooser's state: whether it waits for a choice, and the design chosen
// (0 when it was cancelled).
struct ChooserState
{
    bool ChooserOpen = false;
    qint16 ChosenCard = 0;
};

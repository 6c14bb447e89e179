#pragma once

#include "song.h"

#include <istream>

// Reads a song file; throws Error, naming the line, at anything it does not understand.
Song parseSong(std::istream &in);
// Every bar against the meter, every part's melody against its chords, every pass against its part.
void check(const Song &song);

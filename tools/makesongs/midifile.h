#pragma once

// The standard MIDI file of an arrangement.
#include "arrangement.h"

// How long the arrangement plays up to beats, tempo changes included.
double seconds(const Arrangement &a, double beats);
std::vector<unsigned char> midiFile(const Song &song, const Arrangement &a, const std::string &title);

#pragma once

// The arrangement, in beats: the song's passes played out as notes on the roles' channels.
#include "song.h"

struct Note
{
    double start, length;
    int channel, key, velocity;
};

// A chord as it sounds in the arrangement, key changes applied, and where it was written.
struct SoundingChord
{
    double start, length;
    Chord chord;
    int transpose;
    std::string where;
};

struct Arrangement
{
    std::vector<Note> notes;
    std::vector<SoundingChord> chords;
    std::vector<std::pair<double, int>> programs[16]; // per channel: when, which
    std::vector<std::pair<double, double>> tempos;     // when, quarter notes per minute
    double end = 0;
};

Arrangement arrange(const Song &song);
// Every bass note belongs to each chord it sounds under: a bass held on through a change of
// chord rubs against the tune and the harmony.
void checkBass(const Arrangement &a);

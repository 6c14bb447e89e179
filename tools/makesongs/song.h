#pragma once

// What a song file says: its header, its parts and the passes of the arrangement.
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct Error : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

constexpr int TicksPerBeat = 480;
constexpr int DrumChannel = 9;

// The channels of the arrangement's roles.
enum Role { Lead, Harmony, Pad, Bass, Double, RoleCount };
constexpr int RoleChannel[RoleCount] = {0, 1, 2, 3, 4};
inline const char *const RoleName[RoleCount] = {"lead", "harmony", "pad", "bass", "double"};
// Mixer settings per role: volume, pan, reverb, chorus.
constexpr int RoleVolume[RoleCount] = {110, 72, 64, 100, 70};
constexpr int RolePan[RoleCount] = {64, 40, 88, 64, 76};
constexpr int RoleReverb[RoleCount] = {56, 48, 64, 32, 64};
constexpr int RoleChorus[RoleCount] = {16, 8, 40, 0, 16};
constexpr int RoleVelocity[RoleCount] = {100, 64, 56, 84, 72};

// Note ranges (MIDI keys, lowest and highest) the accompaniment is voiced in.
constexpr int HarmonyLow = 55, HarmonyHigh = 66;
constexpr int PadLow = 50, PadHigh = 61;
constexpr int BassLow = 40, BassHigh = 51;
constexpr int ArpLow = 55;

inline const std::map<std::string, int> Programs = {
    {"piano", 0},         {"brightpiano", 1},  {"epiano", 4},       {"harpsichord", 6},
    {"celesta", 8},       {"glockenspiel", 9}, {"musicbox", 10},    {"vibraphone", 11},
    {"marimba", 12},      {"xylophone", 13},   {"tubularbells", 14}, {"organ", 19},
    {"reedorgan", 20},    {"accordion", 21},   {"harmonica", 22},   {"nylonguitar", 24},
    {"steelguitar", 25},  {"acousticbass", 32}, {"fingerbass", 33}, {"pickbass", 34},
    {"fretless", 35},     {"violin", 40},      {"viola", 41},       {"cello", 42},
    {"contrabass", 43},   {"pizzicato", 45},   {"harp", 46},        {"timpani", 47},
    {"strings", 48},      {"slowstrings", 49}, {"choir", 52},       {"oohs", 53},
    {"trumpet", 56},      {"trombone", 57},    {"tuba", 58},        {"frenchhorn", 60},
    {"brass", 61},        {"altosax", 65},     {"oboe", 68},        {"englishhorn", 69},
    {"bassoon", 70},      {"clarinet", 71},    {"piccolo", 72},     {"flute", 73},
    {"recorder", 74},     {"panflute", 75},    {"ocarina", 79},
};

// General MIDI percussion keys.
constexpr int Kick = 36, SideStick = 37, Snare = 38, ClosedHat = 42, Crash = 49, Tambourine = 54, Maracas = 70,
              OpenTriangle = 81;

struct Instrument
{
    std::string name; // "none" for a silent role
    bool arp = false; // harmony: broken chords rather than chords
};

struct MelodyNote
{
    double length = 0;
    int key = -1; // -1 is a rest
    bool tie = false;
};

struct Chord
{
    int root = 0;
    std::vector<int> intervals; // above the root
    int bass = -1;              // pitch class of a slash bass, -1 for the root
    bool operator==(const Chord &) const = default;
};

struct ChordSpan
{
    double start = 0, length = 0; // beats from the bar's start
    std::optional<Chord> chord;   // none: no chord (silence)
};

struct Part
{
    std::vector<MelodyNote> pickup;
    std::vector<std::vector<MelodyNote>> bars;
    std::vector<std::vector<ChordSpan>> chords;
};

struct Pass
{
    std::string part;
    int from = 1, to = 0; // bars, from 1; 0 for the last
    Instrument roles[RoleCount];
    std::string drums;
    int transpose = 0;
    double loudness = 1.0;
    double ending = 0; // beats the last chord is held, slowing down into it
};

struct Song
{
    double tempo = 120;
    int meterTop = 4, meterBottom = 4;
    double barBeats = 4; // in quarter notes
    std::string style = "bounce";
    std::string drums = "none";
    Instrument roles[RoleCount] = {{"flute"}, {"piano"}, {"strings"}, {"acousticbass"}, {"none"}};
    std::map<std::string, Part> parts;
    std::vector<Pass> passes;
};

inline bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

inline double total(const std::vector<MelodyNote> &notes)
{
    double sum = 0;
    for (const auto &n : notes)
        sum += n.length;
    return sum;
}

// Build tool: turns the songs' note lists (assets/songs/*.song) into standard MIDI files.
//
//   makesongs OUTDIR SONG...      writes OUTDIR/<song file's base name>.mid for each SONG
//
// A song file has a header (tempo, meter, accompaniment style, drums, instruments), parts
// (a melody written bar by bar and one line of chord symbols per bar) and the passes that make
// up the arrangement. Bass, harmony, pad and drums are played from the chords in the song's
// style; every pass can change the instruments, the key and the loudness. Every bar is checked
// against the meter, and every bass note against the chords it sounds under, so a wrong rhythm
// or a bass that clashes with its chord stops the build. See assets/songs/README.md.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Thrown for every problem in a song. parseSong adds the line number to the message, and main
// prints it after the song file's path and stops with status 1.
struct Error : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Ticks per quarter note. The same value is the division in the file header and the scale that
// ticks() converts beats with.
constexpr int TicksPerBeat = 480;
// Zero-based channel 9 is the General MIDI percussion channel, so keys sent on it choose drum
// sounds, not pitches.
constexpr int DrumChannel = 9;

// The channels of the arrangement's roles.
enum Role { Lead, Harmony, Pad, Bass, Double, RoleCount };
// Each role plays on the channel equal to its index. midiFile writes one track per role and then a
// track for the drum channel.
constexpr int RoleChannel[RoleCount] = {0, 1, 2, 3, 4};
// These names serve as header keys, as pass settings and as track names; roleNamed searches this
// table.
const char *const RoleName[RoleCount] = {"lead", "harmony", "pad", "bass", "double"};
// Mixer settings per role: volume, pan, reverb, chorus.
constexpr int RoleVolume[RoleCount] = {110, 72, 64, 100, 70};
constexpr int RolePan[RoleCount] = {64, 40, 88, 64, 76};
constexpr int RoleReverb[RoleCount] = {56, 48, 64, 32, 64};
constexpr int RoleChorus[RoleCount] = {16, 8, 40, 0, 16};
// Base velocities, multiplied by the pass's loudness before add rounds them. A lead note in a soft
// pass gets 100 × 0.75 = 75.
constexpr int RoleVelocity[RoleCount] = {100, 64, 56, 84, 72};

// Note ranges (MIDI keys, lowest and highest) the accompaniment is voiced in.
constexpr int HarmonyLow = 55, HarmonyHigh = 66;
// Each range spans twelve keys, one octave. place() and voicing() fit chord tones into it.
constexpr int PadLow = 50, PadHigh = 61;
// With this file's octave numbering (C4 = 60), 40 to 51 is E2 to Eb3.
constexpr int BassLow = 40, BassHigh = 51;
// Broken chords are voiced in the octave from this key upward, and one note an octave above the
// lowest is added.
constexpr int ArpLow = 55;

// Zero-based General MIDI program numbers. Any role instrument other than "none" must be listed
// here, or parseInstrument throws.
const std::map<std::string, int> Programs = {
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
    // A role named "none" gets no program change and no notes, so its track is left out of the
    // file.
    std::string name; // "none" for a silent role
    bool arp = false; // harmony: broken chords rather than chords
};

struct MelodyNote
{
    // In quarter notes: q is 1, e is 0.5, a dotted eighth is 0.75.
    double length = 0;
    int key = -1; // -1 is a rest
    // The next note of the same key extends this one rather than striking again; see
    // Arranger::melody.
    bool tie = false;
};

struct Chord
{
    // The sum of the letter and its accidentals, so it can fall outside 0..11 ("Cb" is -1).
    // place() brings it into range later.
    int root = 0;
    std::vector<int> intervals; // above the root
    int bass = -1;              // pitch class of a slash bass, -1 for the root
    // Compared through std::optional in held(), so two spans with equal chords, or two silent
    // spans, are joined.
    bool operator==(const Chord &) const = default;
};

struct ChordSpan
{
    // parseSong divides the bar evenly among the bar's chord symbols.
    double start = 0, length = 0; // beats from the bar's start
    std::optional<Chord> chord;   // none: no chord (silence)
};

struct Part
{
    // Notes before bar 1. They are only played when a pass starts at bar 1, and they sound before
    // the pass's own start.
    std::vector<MelodyNote> pickup;
    std::vector<std::vector<MelodyNote>> bars;
    // One list of spans per melody bar. check() throws if the two counts differ.
    std::vector<std::vector<ChordSpan>> chords;
};

struct Pass
{
    std::string part;
    // "bars=3" sets only from, so the pass runs from bar 3 to the part's last bar.
    int from = 1, to = 0; // bars, from 1; 0 for the last
    // Copied from the song's header roles as they stand when the pass line is read. A header
    // instrument line further down does not change passes already read.
    Instrument roles[RoleCount];
    std::string drums;
    // Semitones added to the tune, to every voiced chord and to the bass.
    int transpose = 0;
    double loudness = 1.0;
    // After the last bar the tempo drops and the last chord is held this many beats. At 0 the pass
    // ends with its last bar.
    double ending = 0; // beats the last chord is held, slowing down into it
};

struct Song
{
    double tempo = 120;
    int meterTop = 4, meterBottom = 4;
    // Bar length in quarter notes, from the meter: 6/8 gives 6 × 4 / 8 = 3.
    double barBeats = 4; // in quarter notes
    std::string style = "bounce";
    std::string drums = "none";
    // The double role defaults to "none", so the tune is played only once unless the song asks for
    // a double.
    Instrument roles[RoleCount] = {{"flute"}, {"piano"}, {"strings"}, {"acousticbass"}, {"none"}};
    std::map<std::string, Part> parts;
    std::vector<Pass> passes;
};

bool near(double a, double b)
{
    // Beat sums such as three triplet eighths (3 × 1/3) are not exact in floating point, so they
    // are compared with a tolerance.
    return std::fabs(a - b) < 1e-6;
}

// Reads a letter at i and any run of '#' and 'b' after it, each moving the class a semitone, and
// leaves i just past them. "F#" gives 6, "Bbb" gives 9.
int pitchClass(const std::string &text, size_t &i)
{
    static const std::map<char, int> Letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (i >= text.size() || !Letters.count(text[i]))
        throw Error("bad note name in '" + text + "'");
    int pc = Letters.at(text[i++]);
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        pc += text[i] == '#' ? 1 : -1;
        ++i;
    }
    return pc;
}

// "D4q", "F#4e.", "Bb3h~", "Rq": pitch with octave (or R for a rest), then w h q e s for
// whole to sixteenth, '.' for dotted, '3' for a triplet, '~' tied to the next note.
MelodyNote parseNote(const std::string &token)
{
    MelodyNote note;
    size_t i = 0;
    if (token.empty())
        throw Error("empty note");
    if (token[0] == 'R') {
        i = 1;
    } else {
        const int pc = pitchClass(token, i);
        if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i])))
            throw Error("note without octave: '" + token + "'");
        const int octave = token[i++] - '0';
        // One digit of octave, with C4 = 60: "D4" is 12 × 5 + 2 = 62, and "Cb4" is 59.
        note.key = 12 * (octave + 1) + pc;
    }
    static const std::map<char, double> Lengths = {{'w', 4}, {'h', 2}, {'q', 1}, {'e', 0.5}, {'s', 0.25}};
    if (i >= token.size() || !Lengths.count(token[i]))
        throw Error("note without length: '" + token + "'");
    note.length = Lengths.at(token[i++]);
    // Suffixes multiply in turn: "e." is 0.5 × 1.5 = 0.75, "q3" is 2/3, and a second dot
    // multiplies by 1.5 again.
    for (; i < token.size(); ++i) {
        if (token[i] == '.')
            note.length *= 1.5;
        else if (token[i] == '3')
            note.length *= 2.0 / 3.0;
        else if (token[i] == '~')
            note.tie = true;
        else
            throw Error("bad note: '" + token + "'");
    }
    return note;
}

// "Am7/G": root 9, quality "m7" with intervals {0, 3, 7, 10}, and a slash bass of pitch class 7.
Chord parseChord(const std::string &symbol)
{
    Chord chord;
    size_t i = 0;
    chord.root = pitchClass(symbol, i);
    // Everything after the root's letter and accidentals. A slash and bass note, if present, are
    // cut off here, and the remaining text must match a quality exactly.
    std::string quality = symbol.substr(i);
    const size_t slash = quality.find('/');
    if (slash != std::string::npos) {
        size_t j = 0;
        const std::string bass = quality.substr(slash + 1);
        chord.bass = pitchClass(bass, j);
        quality.resize(slash);
    }
    // Intervals in semitones above the root. The third entry in each list is the chord's fifth,
    // which bassKey relies on.
    static const std::map<std::string, std::vector<int>> Qualities = {
        {"", {0, 4, 7}},      {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}}, {"aug", {0, 4, 8}},   {"sus4", {0, 5, 7}},
        {"6", {0, 4, 7, 9}},  {"m6", {0, 3, 7, 9}},
    };
    if (!Qualities.count(quality))
        throw Error("unknown chord '" + symbol + "'");
    chord.intervals = Qualities.at(quality);
    return chord;
}

// Splits on whitespace only. Runs of spaces and empty text give no empty words.
std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

// Splits "a b | c d |" into bars of words.
std::vector<std::vector<std::string>> bars(const std::string &text)
{
    std::vector<std::vector<std::string>> result;
    std::string rest = text;
    size_t bar;
    while (true) {
        bar = rest.find('|');
        const auto w = words(rest.substr(0, bar));
        if (!w.empty())
            result.push_back(w);
        if (bar == std::string::npos)
            break;
        rest = rest.substr(bar + 1);
    }
    return result;
}

Instrument parseInstrument(const std::string &text)
{
    Instrument instrument;
    const size_t colon = text.find(':');
    instrument.name = text.substr(0, colon);
    if (colon != std::string::npos) {
        if (text.substr(colon + 1) != "arp")
            throw Error("unknown playing style in '" + text + "'");
        instrument.arp = true;
    }
    if (instrument.name != "none" && !Programs.count(instrument.name))
        throw Error("unknown instrument '" + instrument.name + "'");
    return instrument;
}

int roleNamed(const std::string &name)
{
    for (int r = 0; r < RoleCount; ++r) {
        if (name == RoleName[r])
            return r;
    }
    return -1;
}

// Header, part and pass lines may come in any order. The melody and chord text of the current part
// builds up until the next "part" or "pass" line, or the end of the file, turns it into bars.
Song parseSong(std::istream &in)
{
    Song song;
    Part *part = nullptr;
    std::string melody, chords, line;
    // Melody lines are joined with spaces, so a melody bar may span lines and only '|' separates
    // bars. Each chords line is prefixed with a bar line, so each one starts a new bar.
    const auto finishPart = [&] {
        if (!part)
            return;
        for (const auto &bar : bars(melody)) {
            std::vector<MelodyNote> notes;
            for (const auto &token : bar)
                notes.push_back(parseNote(token));
            part->bars.push_back(notes);
        }
        for (const auto &bar : bars(chords)) {
            std::vector<ChordSpan> spans;
            // In 4/4, "C G" gives two spans of 2 beats, and three symbols give 4/3 of a beat each.
            const double each = song.barBeats / double(bar.size());
            for (size_t k = 0; k < bar.size(); ++k) {
                ChordSpan span{each * double(k), each, std::nullopt};
                // "%" repeats the chord before it in this bar or, first in a bar, the last chord
                // of the part's previous bar. "-" leaves the span silent.
                if (bar[k] == "%")
                    span.chord = k > 0 ? spans.back().chord : part->chords.empty() ? std::nullopt : part->chords.back().back().chord;
                else if (bar[k] != "-")
                    span.chord = parseChord(bar[k]);
                spans.push_back(span);
            }
            part->chords.push_back(spans);
        }
        melody.clear();
        chords.clear();
    };

    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        try {
            const auto w = words(line);
            // A line whose first word starts with '#' is a comment.
            if (w.empty() || w[0][0] == '#')
                continue;
            const std::string &key = w[0];
            // The text after the first occurrence of the key in the line, so the rest of the line
            // keeps its own spacing and bar lines.
            const std::string rest = line.substr(line.find(key) + key.size());
            if (key == "melody") {
                melody += " " + rest;
            } else if (key == "chords") {
                chords += " | " + rest;
            } else if (key == "pickup") {
                for (const auto &token : words(rest))
                    part->pickup.push_back(parseNote(token));
            } else if (key == "part") {
                finishPart();
                // std::map keeps element addresses stable, so the pointer holds while other parts
                // are added. A name used twice goes on adding bars to the same part.
                part = &song.parts[w.at(1)];
            } else if (key == "tempo") {
                song.tempo = std::stod(w.at(1));
            } else if (key == "meter") {
                std::sscanf(w.at(1).c_str(), "%d/%d", &song.meterTop, &song.meterBottom);
                // 3/4 gives 3 beats and 6/8 gives 3 quarter notes.
                song.barBeats = song.meterTop * 4.0 / song.meterBottom;
            } else if (key == "style") {
                song.style = w.at(1);
            } else if (key == "drums") {
                song.drums = w.at(1);
            } else if (roleNamed(key) >= 0) {
                song.roles[roleNamed(key)] = parseInstrument(w.at(1));
            } else if (key == "pass") {
                finishPart();
                part = nullptr;
                Pass pass;
                pass.part = w.at(1);
                // Each pass starts from the header's roles and drums, then its own settings
                // override them.
                std::copy(std::begin(song.roles), std::end(song.roles), pass.roles);
                pass.drums = song.drums;
                for (size_t k = 2; k < w.size(); ++k) {
                    const size_t eq = w[k].find('=');
                    const std::string name = w[k].substr(0, eq);
                    // A setting with no '=' has an empty value. That serves "soft", and it makes
                    // an instrument setting fail in parseInstrument.
                    const std::string value = eq == std::string::npos ? "" : w[k].substr(eq + 1);
                    if (roleNamed(name) >= 0)
                        pass.roles[roleNamed(name)] = parseInstrument(value);
                    else if (name == "drums")
                        pass.drums = value;
                    else if (name == "up")
                        pass.transpose = std::stoi(value);
                    else if (name == "soft")
                        pass.loudness = 0.75;
                    else if (name == "end")
                        pass.ending = std::stod(value);
                    else if (name == "bars")
                        std::sscanf(value.c_str(), "%d-%d", &pass.from, &pass.to);
                    else
                        throw Error("unknown pass setting '" + w[k] + "'");
                }
                song.passes.push_back(pass);
            } else {
                throw Error("unknown line '" + key + "'");
            }
        } catch (const std::exception &e) {
            // Errors from finishPart thrown here carry the number of the part or pass line that
            // ended the part. The finishPart after the loop sits outside this try, so its errors
            // carry no line number.
            throw Error("line " + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    finishPart();
    return song;
}

double total(const std::vector<MelodyNote> &notes)
{
    double sum = 0;
    for (const auto &n : notes)
        sum += n.length;
    return sum;
}

void check(const Song &song)
{
    for (const auto &[name, part] : song.parts) {
        if (part.bars.size() != part.chords.size())
            throw Error("part " + name + ": " + std::to_string(part.bars.size()) + " bars of melody but " +
                        std::to_string(part.chords.size()) + " of chords");
        // A pickup must be shorter than a full bar. An empty pickup totals 0 and passes.
        if (total(part.pickup) >= song.barBeats)
            throw Error("part " + name + ": the pickup is a whole bar or more");
        for (size_t b = 0; b < part.bars.size(); ++b) {
            // Each bar of melody must fill the meter, within the tolerance of near().
            if (!near(total(part.bars[b]), song.barBeats))
                throw Error("part " + name + ", bar " + std::to_string(b + 1) + ": " +
                            std::to_string(total(part.bars[b])) + " beats");
        }
    }
    if (song.passes.empty())
        throw Error("no passes");
    for (const auto &pass : song.passes) {
        if (!song.parts.count(pass.part))
            throw Error("pass of unknown part " + pass.part);
        const int bars = int(song.parts.at(pass.part).bars.size());
        // to == 0 stands for the last bar and passes the range check. An explicit end must be at
        // least from and at most the part's bar count.
        if (pass.from < 1 || pass.to > bars || (pass.to != 0 && pass.to < pass.from))
            throw Error("pass of " + pass.part + ": bars out of range");
    }
}

// ---- The arrangement, in beats ----

struct Note
{
    // Times in beats from the song's start. Tune notes keep channel and velocity at 0 until
    // arrangePass adds them per role.
    double start, length;
    int channel, key, velocity;
};

// A chord as it sounds in the arrangement, key changes applied, and where it was written.
struct SoundingChord
{
    double start, length;
    Chord chord;
    int transpose;
    // The part and bar the chord was written in, used in checkBass's messages.
    std::string where;
};

struct Arrangement
{
    std::vector<Note> notes;
    std::vector<SoundingChord> chords;
    // Indexed by MIDI channel, and each list is in the order of the passes. setProgram leaves out
    // repeats of the program already set.
    std::vector<std::pair<double, int>> programs[16]; // per channel: when, which
    std::vector<std::pair<double, double>> tempos;     // when, quarter notes per minute
    double end = 0;
};

// Takes the pitch class and moves it by octaves until it lies between low and high. For pitch
// class 2 with the bass range, 2 is raised to 38 and then to 50.
int place(int pitchClassOrKey, int low, int high)
{
    int key = ((pitchClassOrKey % 12) + 12) % 12;
    while (key < low)
        key += 12;
    while (key > high)
        key -= 12;
    return key;
}

// Each tone goes into the octave from low and the keys are sorted. For C major in the harmony
// range the keys are 55, 60, 64 (G3 C4 E4). Callers pass high = low + 11.
std::vector<int> voicing(const Chord &chord, int transpose, int low, int high)
{
    std::vector<int> keys;
    for (int interval : chord.intervals)
        keys.push_back(place(chord.root + interval + transpose, low, low + 11));
    std::sort(keys.begin(), keys.end());
    while (!keys.empty() && keys.back() > high) {
        keys.back() -= 12;
        std::sort(keys.begin(), keys.end());
    }
    return keys;
}

// A bar's chords with each run of the same chord joined into one, for parts that hold them.
std::vector<ChordSpan> held(const std::vector<ChordSpan> &bar)
{
    std::vector<ChordSpan> joined;
    for (const auto &span : bar) {
        if (!joined.empty() && joined.back().chord == span.chord)
            joined.back().length += span.length;
        else
            joined.push_back(span);
    }
    return joined;
}

// Spans are half-open, [start, start + length), with a small tolerance. An offset at or past the
// bar's end finds no span.
const ChordSpan *spanAt(const std::vector<ChordSpan> &bar, double offset)
{
    for (const auto &span : bar) {
        if (offset >= span.start - 1e-9 && offset < span.start + span.length - 1e-9)
            return &span;
    }
    return nullptr;
}

// Walks the passes in order. m_cursor is the beat where the next pass begins; each pass's notes,
// chords, programs and tempo changes go into m_out.
class Arranger
{
public:
    explicit Arranger(const Song &song) : m_song(song) {}

    Arrangement arrange()
    {
        const Pass &first = m_song.passes.front();
        const Part &firstPart = m_song.parts.at(first.part);
        // A song that opens with a pickup starts that much later, so nothing comes before 0.
        m_cursor = first.from == 1 ? total(firstPart.pickup) : 0;
        // The song's tempo from beat 0. Only endings add later changes.
        m_out.tempos.push_back({0, m_song.tempo});
        for (size_t p = 0; p < m_song.passes.size(); ++p)
            arrangePass(m_song.passes[p]);
        m_out.end = m_cursor;
        return m_out;
    }

private:
    // Lists a program change only when the channel's program actually changes. The time is clamped
    // at 0, since a pickup can start before it.
    void setProgram(int channel, const Instrument &instrument, double at)
    {
        if (instrument.name == "none")
            return;
        auto &list = m_out.programs[channel];
        const int program = Programs.at(instrument.name);
        if (list.empty() || list.back().second != program)
            list.push_back({std::max(0.0, at), program});
    }

    void add(double start, double length, int channel, int key, double velocity)
    {
        // Velocities are rounded and kept in 1..127, the range of a sounding MIDI note-on.
        m_out.notes.push_back({start, length, channel, key, std::clamp(int(std::lround(velocity)), 1, 127)});
    }

    // Lays notes end to end from start. m_tiedFrom carries a tie across calls, so a tie over a bar
    // line joins the bars: "C4q~" then "C4h" gives one note of 3 beats.
    void melody(const Pass &pass, const std::vector<MelodyNote> &notes, double start, std::vector<Note> &into)
    {
        double at = start;
        for (const auto &n : notes) {
            if (n.key >= 0) {
                // The tie holds only if the next note has the same transposed key. Otherwise the
                // next note is struck as usual.
                if (m_tiedFrom >= 0 && into[m_tiedFrom].key == n.key + pass.transpose)
                    into[m_tiedFrom].length = at + n.length - into[m_tiedFrom].start;
                else
                    into.push_back({at, n.length, 0, n.key + pass.transpose, 0});
                m_tiedFrom = n.tie ? int(into.size()) - 1 : -1;
            } else {
                m_tiedFrom = -1;
            }
            at += n.length;
        }
    }

    void arrangePass(const Pass &pass)
    {
        const Part &part = m_song.parts.at(pass.part);
        // 0 means the part's last bar.
        const int from = pass.from, to = pass.to == 0 ? int(part.bars.size()) : pass.to;
        const double bar = m_song.barBeats;
        const double passStart = m_cursor;
        // The pickup is played before passStart, over the end of the previous pass. For the first
        // pass, arrange() moved the cursor so it begins at 0.
        const double pickup = from == 1 ? total(part.pickup) : 0;

        // Programs change where the pass's first note sounds, pickup included.
        for (int r = 0; r < RoleCount; ++r)
            setProgram(RoleChannel[r], pass.roles[r], passStart - pickup);

        // The tune: held a little short of its full length, so repeated notes are heard.
        std::vector<Note> tune;
        m_tiedFrom = -1;
        melody(pass, part.pickup, passStart - pickup, tune);
        for (int b = from; b <= to; ++b)
            melody(pass, part.bars[b - 1], passStart + (b - from) * bar, tune);
        const double lastBarStart = passStart + (to - from) * bar;
        // With an ending, the tune's last note is stretched to the end of the held chord:
        // lastBarStart + bar + ending.
        if (pass.ending > 0 && !tune.empty())
            tune.back().length = lastBarStart + bar + pass.ending - tune.back().start;
        for (const auto &n : tune) {
            // A quarter note sounds for 0.85 of a beat and a half note for 1.9 beats, so repeated
            // notes are heard apart.
            const double length = n.length * (n.length > 1 ? 0.95 : 0.85);
            // The double plays the tune an octave above the lead.
            for (int r : {Lead, Double}) {
                if (pass.roles[r].name != "none")
                    add(n.start, length, RoleChannel[r], n.key + (r == Double ? 12 : 0),
                        RoleVelocity[r] * pass.loudness);
            }
        }

        for (int b = from; b <= to; ++b) {
            const double barStart = passStart + (b - from) * bar;
            for (const auto &span : part.chords[b - 1]) {
                if (span.chord)
                    m_out.chords.push_back({barStart + span.start, span.length, *span.chord, pass.transpose,
                                            "part " + pass.part + ", bar " + std::to_string(b)});
            }
            // index is the bar's place within the pass, from 0. A waltz uses it to alternate root
            // and fifth across bars.
            accompany(pass, part.chords[b - 1], barStart, bar, b - from);
        }
        // Moves the cursor past the pass's bars. The pickup is not counted, as it came before
        // passStart.
        m_cursor = passStart + (to - from + 1) * bar;

        // At tempo 120 the last bar runs at 105.6 and the held chord at 90.
        if (pass.ending > 0) {
            // Slow into the last bar and hold its last chord.
            m_out.tempos.push_back({lastBarStart, m_song.tempo * 0.88});
            m_out.tempos.push_back({m_cursor, m_song.tempo * 0.75});
            // The last span of the pass's last bar. If it is silent there is no held chord, but
            // the cursor still moves by the ending.
            const ChordSpan &last = part.chords[to - 1].back();
            if (last.chord) {
                m_out.chords.push_back({m_cursor, pass.ending, *last.chord, pass.transpose,
                                        "part " + pass.part + ", the ending"});
                hold(pass, *last.chord, m_cursor, pass.ending);
            }
            m_cursor += pass.ending;
        }
    }

    // The fifth is the third interval of the chord's quality, or the root if there are fewer.
    // Otherwise the note is the slash bass if there is one, else the root, all placed in the bass
    // range.
    int bassKey(const Chord &chord, int transpose, bool fifth) const
    {
        const int pc = fifth ? chord.root + chord.intervals[2 < chord.intervals.size() ? 2 : 0]
                             : chord.bass >= 0 ? chord.bass : chord.root;
        return place(pc + transpose, BassLow, BassHigh);
    }

    // The held final chord: bass, harmony and pad sound it for the whole length, and jingle and
    // march drums strike a crash where other drums strike a triangle.
    void hold(const Pass &pass, const Chord &chord, double at, double length)
    {
        const double v = pass.loudness;
        if (pass.roles[Bass].name != "none")
            add(at, length, RoleChannel[Bass], bassKey(chord, pass.transpose, false), RoleVelocity[Bass] * v);
        for (int r : {Harmony, Pad}) {
            if (pass.roles[r].name == "none")
                continue;
            for (int key : voicing(chord, pass.transpose, r == Pad ? PadLow : HarmonyLow, r == Pad ? PadHigh : HarmonyHigh))
                add(at, length, RoleChannel[r], key, RoleVelocity[r] * v);
        }
        if (pass.drums == "jingle" || pass.drums == "march")
            add(at, 2, DrumChannel, Crash, 70 * v);
        else if (pass.drums != "none")
            add(at, 2, DrumChannel, OpenTriangle, 60 * v);
    }

    // Bass, harmony, pad and drums for one bar, in the song's style.
    void accompany(const Pass &pass, const std::vector<ChordSpan> &chords, double start, double bar, int index)
    {
        const double v = pass.loudness;
        const std::string &style = m_song.style;
        const int t = pass.transpose;

        // Pad: each chord held for as long as it lasts.
        if (pass.roles[Pad].name != "none") {
            for (const auto &span : held(chords)) {
                if (span.chord) {
                    for (int key : voicing(*span.chord, t, PadLow, PadHigh))
                        add(start + span.start, span.length * 0.98, RoleChannel[Pad], key, RoleVelocity[Pad] * v);
                }
            }
        }

        // Bass: a note on each strong beat; the root where a chord begins, else its fifth.
        std::vector<std::pair<double, double>> bassBeats; // offset, length
        // Bass beats per style: one beat at the bar's start in a waltz, the whole bar in a
        // lullaby, half notes in a hymn, and otherwise one beat on beats 0, 2 and onward. In 3/4
        // that is beats 0 and 2.
        if (style == "waltz" || style == "lullaby")
            bassBeats = {{0, style == "waltz" ? 1 : bar}};
        else if (style == "hymn")
            for (double o = 0; o < bar - 1e-9; o += 2)
                bassBeats.push_back({o, std::min(2.0, bar - o)});
        else
            for (double o = 0; o < bar - 1e-9; o += 2)
                bassBeats.push_back({o, 1});
        // A bass note that would sound on into another chord is struck again where that chord
        // begins, with its root.
        if (pass.roles[Bass].name != "none") {
            // A hymn half note over "C F G G" in 4/4 covers beats 0 to 2. F begins at 1, so the
            // strikes are at 0 and 1: C's root, then F's root, each 0.92 beats long.
            const std::vector<ChordSpan> changes = held(chords);
            for (const auto &[offset, length] : bassBeats) {
                std::vector<double> strikes = {offset};
                for (const auto &change : changes) {
                    if (change.start > offset + 1e-9 && change.start < offset + length - 1e-9)
                        strikes.push_back(change.start);
                }
                strikes.push_back(offset + length);
                for (size_t k = 0; k + 1 < strikes.size(); ++k) {
                    const double at = strikes[k];
                    const ChordSpan *span = spanAt(chords, at);
                    if (!span || !span->chord)
                        continue;
                    const bool startsHere = near(span->start, at);
                    // The fifth sounds where a chord goes on from an earlier beat. "C" over a
                    // whole bounce bar gives C on beat 0 and G on beat 2. A waltz bar holding one
                    // chord also plays the fifth in every other bar of the pass.
                    const bool fifth = !startsHere || (at == 0 && index % 2 == 1 && style == "waltz" && chords.size() == 1);
                    add(start + at, (strikes[k + 1] - at) * 0.92, RoleChannel[Bass], bassKey(*span->chord, t, fifth),
                        RoleVelocity[Bass] * v);
                }
            }
        }

        // Harmony: broken chords in eighths, or chords off the beat (held in a hymn).
        if (pass.roles[Harmony].name != "none") {
            if (pass.roles[Harmony].arp || style == "lullaby") {
                // Indices into the chord's keys, going up and back down every six eighths: lowest,
                // second, third, fourth, third, second.
                static const int Pattern[] = {0, 1, 2, 3, 2, 1};
                int step = 0;
                for (double o = 0; o < bar - 1e-9; o += 0.5, ++step) {
                    const ChordSpan *span = spanAt(chords, o);
                    if (!span || !span->chord)
                        continue;
                    std::vector<int> keys = voicing(*span->chord, t, ArpLow, ArpLow + 11);
                    // A three-note chord gets its lowest note an octave up as a fourth key. With a
                    // four-note chord the pattern reaches only the first four keys, so this added
                    // key is not played.
                    keys.push_back(keys.front() + 12);
                    const int key = keys[std::min<size_t>(Pattern[step % 6], keys.size() - 1)];
                    // Eighths off the beat are played at 0.85 of the velocity.
                    add(start + o, 0.5, RoleChannel[Harmony], key, RoleVelocity[Harmony] * v * (step % 2 ? 0.85 : 1.0));
                }
            } else if (style == "hymn") {
                for (const auto &span : held(chords)) {
                    if (span.chord) {
                        for (int key : voicing(*span.chord, t, HarmonyLow, HarmonyHigh))
                            add(start + span.start, span.length * 0.96, RoleChannel[Harmony], key, RoleVelocity[Harmony] * v);
                    }
                }
            } else {
                std::vector<double> offBeats;
                // A waltz plays beats 1 and 2 of a 3/4 bar; other styles play beats 1 and 3 of a
                // 4/4 bar.
                for (double o = 1; o < bar - 1e-9; o += (style == "waltz" ? 1 : 2))
                    offBeats.push_back(o);
                for (double o : offBeats) {
                    const ChordSpan *span = spanAt(chords, o);
                    if (!span || !span->chord)
                        continue;
                    for (int key : voicing(*span->chord, t, HarmonyLow, HarmonyHigh))
                        add(start + o, style == "waltz" ? 0.7 : 0.45, RoleChannel[Harmony], key, RoleVelocity[Harmony] * v);
                }
            }
        }

        drums(pass.drums, start, bar, v);
    }

    // Drum names are checked only here, as bars are played. An unknown name throws at the first
    // bar of a pass that uses it.
    void drums(const std::string &kind, double start, double bar, double v)
    {
        if (kind == "none")
            return;
        if (kind == "jingle") {
            for (double o = 0; o < bar - 1e-9; o += 0.5)
                add(start + o, 0.25, DrumChannel, Tambourine, (std::fmod(o, 1.0) == 0 ? 62 : 44) * v);
            for (double o = 0; o < bar - 1e-9; o += 2)
                add(start + o, 0.25, DrumChannel, Kick, 72 * v);
            for (double o = 1; o < bar - 1e-9; o += 2)
                add(start + o, 0.25, DrumChannel, Snare, 42 * v);
        } else if (kind == "march") {
            for (double o = 0; o < bar - 1e-9; o += 0.5)
                add(start + o, 0.25, DrumChannel, ClosedHat, (std::fmod(o, 1.0) == 0 ? 40 : 28) * v);
            for (double o = 0; o < bar - 1e-9; o += 2)
                add(start + o, 0.25, DrumChannel, Kick, 66 * v);
            for (double o = 1; o < bar - 1e-9; o += 2)
                add(start + o, 0.25, DrumChannel, SideStick, 50 * v);
        } else if (kind == "waltz") {
            add(start, 0.25, DrumChannel, Kick, 58 * v);
            for (double o = 1; o < bar - 1e-9; o += 1)
                add(start + o, 0.25, DrumChannel, Maracas, 40 * v);
        } else if (kind == "bells") {
            add(start, 1, DrumChannel, OpenTriangle, 40 * v);
        } else {
            throw Error("unknown drums '" + kind + "'");
        }
    }

    // A reference: the Arranger must not outlive the song it was made from.
    const Song &m_song;
    Arrangement m_out;
    double m_cursor = 0;
    // Index in the pass's tune of the note the next note may continue, or -1. arrangePass resets
    // it, so a tie never reaches into the next pass.
    int m_tiedFrom = -1;
};

const char *const NoteNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

bool inChord(int key, const SoundingChord &sounding)
{
    const Chord &chord = sounding.chord;
    // Compares pitch classes with the pass's transposition taken off. A difference that is a
    // multiple of 12, negative or not, leaves remainder 0.
    const auto same = [key, &sounding](int pitchClass) { return (key - pitchClass - sounding.transpose) % 12 == 0; };
    // A slash bass counts as part of the chord, so "C/B" allows a B in the bass.
    if (chord.bass >= 0 && same(chord.bass))
        return true;
    return std::any_of(chord.intervals.begin(), chord.intervals.end(),
                       [&](int interval) { return same(chord.root + interval); });
}

// Every bass note belongs to each chord it sounds under: a bass held on through a change of
// chord rubs against the tune and the harmony.
void checkBass(const Arrangement &a)
{
    for (const auto &note : a.notes) {
        if (note.channel != RoleChannel[Bass])
            continue;
        for (const auto &sounding : a.chords) {
            // Notes that only touch a chord's start or end, within the tolerance, do not overlap
            // it.
            const bool overlaps = note.start < sounding.start + sounding.length - 1e-9
                                  && sounding.start < note.start + note.length - 1e-9;
            if (overlaps && !inChord(note.key, sounding))
                throw Error(sounding.where + ": the bass " + NoteNames[note.key % 12] + " sounds under a chord on " +
                            NoteNames[((sounding.chord.root + sounding.transpose) % 12 + 12) % 12] +
                            " without it");
        }
    }
}

// ---- Standard MIDI file ----

struct Event
{
    long tick;
    // Note-offs before settings before note-ons, so a note that ends where the same key starts
    // again is released before it is struck.
    int order; // at the same tick: notes off first, then settings, then notes on
    std::vector<unsigned char> bytes;
};

// Seven bits per byte, most significant first, with the high bit set on every byte but the last.
// 480 is written as 0x83 0x60.
void putVarLen(std::vector<unsigned char> &out, unsigned long value)
{
    unsigned char buffer[5];
    int n = 0;
    buffer[n++] = value & 0x7f;
    while ((value >>= 7) > 0)
        buffer[n++] = 0x80 | (value & 0x7f);
    while (n > 0)
        out.push_back(buffer[--n]);
}

std::vector<unsigned char> track(std::vector<Event> events, const std::string &name)
{
    // The sort is stable, so events with the same tick and order keep the order they were added
    // in.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<unsigned char> data;
    putVarLen(data, 0);
    // Track name meta event, at delta 0, ahead of every other event.
    data.insert(data.end(), {0xff, 0x03});
    putVarLen(data, name.size());
    data.insert(data.end(), name.begin(), name.end());
    long last = 0;
    for (const auto &e : events) {
        // Delta times from the previous event, which the sort makes never negative.
        putVarLen(data, e.tick - last);
        last = e.tick;
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
    }
    // End-of-track meta event. The chunk length before the data is four big-endian bytes.
    data.insert(data.end(), {0x00, 0xff, 0x2f, 0x00});
    std::vector<unsigned char> chunk = {'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back((data.size() >> shift) & 0xff);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// Rounded to the nearest tick: 1.5 beats is 720.
long ticks(double beats)
{
    return std::lround(beats * TicksPerBeat);
}

// Sums each tempo's stretch up to the given beat. 64 beats at 120 take 32 s; with an ending, the
// last bar and the held chord are counted at their slower tempos.
double seconds(const Arrangement &a, double beats)
{
    double s = 0;
    for (size_t i = 0; i < a.tempos.size(); ++i) {
        const double from = a.tempos[i].first;
        const double to = i + 1 < a.tempos.size() ? std::min(a.tempos[i + 1].first, beats) : beats;
        if (to > from)
            s += (to - from) * 60.0 / a.tempos[i].second;
    }
    return s;
}

// Format 1: a conductor track with the meter and tempos, then a track per role that has notes or
// program changes, then the drum track.
std::vector<unsigned char> midiFile(const Song &song, const Arrangement &a, const std::string &title)
{
    std::vector<std::vector<unsigned char>> tracks;

    std::vector<Event> conductor;
    // The time signature gives the denominator as a power of two: 4 is 2 and 8 is 3. The 24 and 8
    // that follow are MIDI clocks per click and thirty-second notes per quarter.
    const int denominatorPower = int(std::lround(std::log2(song.meterBottom)));
    conductor.push_back({0, 1, {0xff, 0x58, 0x04, (unsigned char)song.meterTop, (unsigned char)denominatorPower, 24, 8}});
    for (const auto &[at, bpm] : a.tempos) {
        // Microseconds per quarter note, three bytes big-endian: 120 gives 500000.
        const long microseconds = std::lround(60e6 / bpm);
        conductor.push_back({ticks(at), 1, {0xff, 0x51, 0x03, (unsigned char)(microseconds >> 16),
                                            (unsigned char)(microseconds >> 8), (unsigned char)microseconds}});
    }
    tracks.push_back(track(conductor, title));

    // The extra step at r == RoleCount writes the drum channel.
    for (int r = 0; r <= RoleCount; ++r) {
        const int channel = r < RoleCount ? RoleChannel[r] : DrumChannel;
        std::vector<Event> events;
        const auto control = [&](int number, int value) {
            events.push_back({0, 1, {(unsigned char)(0xb0 | channel), (unsigned char)number, (unsigned char)value}});
        };
        if (r < RoleCount) {
            // Controllers 7, 10, 91 and 93 are volume, pan, reverb and chorus.
            control(7, RoleVolume[r]);
            control(10, RolePan[r]);
            control(91, RoleReverb[r]);
            control(93, RoleChorus[r]);
        } else {
            control(7, 100);
            control(91, 40);
        }
        for (const auto &[at, program] : a.programs[channel])
            events.push_back({ticks(at), 1, {(unsigned char)(0xc0 | channel), (unsigned char)program}});
        for (const auto &n : a.notes) {
            if (n.channel != channel)
                continue;
            if (n.key < 0 || n.key > 127)
                throw Error("note out of the MIDI range");
            // A note-off always comes at least one tick after its note-on, even for a note that
            // rounds to zero length.
            const long on = ticks(n.start), off = std::max(on + 1, ticks(n.start + n.length));
            events.push_back({on, 2, {(unsigned char)(0x90 | channel), (unsigned char)n.key, (unsigned char)n.velocity}});
            events.push_back({off, 0, {(unsigned char)(0x80 | channel), (unsigned char)n.key, 0}});
        }
        // A role with only its four controller events has no program and no notes, so its track is
        // left out. The drum track is always written.
        if (events.size() > 4 || r == RoleCount)
            tracks.push_back(track(events, r < RoleCount ? RoleName[r] : "drums"));
    }

    // Header chunk of length 6, format 1, then the track count and ticks per quarter, each two
    // bytes big-endian.
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    file.push_back((tracks.size() >> 8) & 0xff);
    file.push_back(tracks.size() & 0xff);
    file.push_back((TicksPerBeat >> 8) & 0xff);
    file.push_back(TicksPerBeat & 0xff);
    for (const auto &t : tracks)
        file.insert(file.end(), t.begin(), t.end());
    return file;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makesongs OUTDIR SONG...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    // The output folder and any missing parents are made first.
    std::filesystem::create_directories(outDir);
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path source = argv[i];
        // Used as the MIDI file's base name and as the conductor track's name.
        const std::string title = source.stem().string();
        try {
            std::ifstream in(source);
            if (!in)
                throw Error("cannot read it");
            const Song song = parseSong(in);
            check(song);
            const Arrangement arrangement = Arranger(song).arrange();
            checkBass(arrangement);
            // The song's length in seconds, tempo changes included. Anything outside 60 to 180
            // seconds is refused.
            const double length = seconds(arrangement, arrangement.end);
            if (length < 60 || length > 180)
                throw Error("lasts " + std::to_string(length) + " s, not 1 to 3 minutes");
            const auto bytes = midiFile(song, arrangement, title);
            std::ofstream out(outDir / (title + ".mid"), std::ios::binary);
            out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
            if (!out)
                throw Error("cannot write the MIDI file");
            // Prints the length as minutes and seconds: 95.4 s gives 1:35.
            std::printf("%s: %d:%02d\n", title.c_str(), int(length) / 60, int(length) % 60);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", source.string().c_str(), e.what());
            // The first failing song ends the run. Files already written for earlier songs stay.
            return 1;
        }
    }
    return 0;
}

/*
 * Reads the song text format line by line into a Song, then checks it for consistency. parseSong
 * dispatches on each line's first word; melody and chord lines gather as text until the next part,
 * pass or end of input, when finishPart splits them into bars and parses notes and chord symbols
 * into the current Part. Each pass copies the header's roles and drums as they stand when the pass
 * is read, so header lines after a pass do not reach it. Errors from any helper are rethrown with
 * the line number. check() then matches bar lengths to the meter, melody bars to chord bars, and
 * pass ranges to their parts.
 */
#include "songfile.h"

#include <algorithm>
#include <sstream>

namespace {

// Reads a letter and any run of sharps and flats at i, moving i past them. The sum is not wrapped:
// Cb gives -1 and B# gives 12, so in parseNote Cb4 is key 59, the same as B3.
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
    // A rest keeps key -1.
    if (token[0] == 'R') {
        i = 1;
    } else {
        const int pc = pitchClass(token, i);
        if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i])))
            throw Error("note without octave: '" + token + "'");
        // A single digit of octave; key is 12 * (octave + 1) + pc, so C4 is 60 and F#4 is 66.
        const int octave = token[i++] - '0';
        note.key = 12 * (octave + 1) + pc;
    }
    static const std::map<char, double> Lengths = {{'w', 4}, {'h', 2}, {'q', 1}, {'e', 0.5}, {'s', 0.25}};
    if (i >= token.size() || !Lengths.count(token[i]))
        throw Error("note without length: '" + token + "'");
    note.length = Lengths.at(token[i++]);
    // Modifiers multiply and may repeat in any order: 'q.3' is 1 * 1.5 * 2/3 = 1 beat.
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

// Splits a symbol into root, quality and optional slash bass: 'Am7/G' gives root 9, intervals 0 3
// 7 10 and bass 7. Without a slash the bass stays -1.
Chord parseChord(const std::string &symbol)
{
    Chord chord;
    size_t i = 0;
    chord.root = pitchClass(symbol, i);
    std::string quality = symbol.substr(i);
    const size_t slash = quality.find('/');
    if (slash != std::string::npos) {
        size_t j = 0;
        const std::string bass = quality.substr(slash + 1);
        chord.bass = pitchClass(bass, j);
        quality.resize(slash);
    }
    static const std::map<std::string, std::vector<int>> Qualities = {
        {"", {0, 4, 7}},      {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}}, {"aug", {0, 4, 8}},   {"sus4", {0, 5, 7}},
        {"6", {0, 4, 7, 9}},  {"m6", {0, 3, 7, 9}},
    };
    // An empty quality is a major triad; any quality not in the table throws.
    if (!Qualities.count(quality))
        throw Error("unknown chord '" + symbol + "'");
    chord.intervals = Qualities.at(quality);
    return chord;
}

std::vector<std::string> words(const std::string &text)
{
    // Whitespace-separated words; blank text gives none.
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

// Splits "a b | c d |" into bars of words.
std::vector<std::vector<std::string>> bars(const std::string &text)
{
    // Bars with no words, from a leading, doubled or trailing '|', are dropped, so 'a | | b |'
    // gives two bars.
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

} // namespace

Song parseSong(std::istream &in)
{
    Song song;
    // Points into song.parts; map nodes do not move when other parts are added, so it stays valid.
    Part *part = nullptr;
    std::string melody, chords, line;
    // Turns the text gathered since the last part or pass into bars of the current part and clears
    // it. With no part open it returns without clearing, so that text goes to the next part.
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
            // The bar's symbols share it equally: in 4/4, 'C G' gives two spans of 2 beats,
            // starting at 0 and 2.
            const double each = song.barBeats / double(bar.size());
            for (size_t k = 0; k < bar.size(); ++k) {
                ChordSpan span{each * double(k), each, std::nullopt};
                // '%' repeats the previous span's chord, or the last chord of the part's previous
                // bar, and is silence on the part's first span; '-' leaves the span silent.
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
            // Skips blank lines and lines whose first word begins with '#'.
            if (w.empty() || w[0][0] == '#')
                continue;
            const std::string &key = w[0];
            // The line after its key word, so melody and chord text keep their bar lines.
            const std::string rest = line.substr(line.find(key) + key.size());
            if (key == "melody") {
                // Melody lines join with a space, so a bar may run across lines; only '|' ends a
                // bar.
                melody += " " + rest;
            } else if (key == "chords") {
                // The ' | ' put before it makes each chords line start a new bar.
                chords += " | " + rest;
            } else if (key == "pickup") {
                // Pickup notes go straight into the current part rather than through finishPart.
                for (const auto &token : words(rest))
                    part->pickup.push_back(parseNote(token));
            } else if (key == "part") {
                finishPart();
                // A name seen before reopens the same part, and its new bars are appended.
                part = &song.parts[w.at(1)];
            } else if (key == "tempo") {
                song.tempo = std::stod(w.at(1));
            } else if (key == "meter") {
                // sscanf leaves a field unchanged where the text stops matching; barBeats counts
                // quarter notes, so 6/8 gives 3.
                std::sscanf(w.at(1).c_str(), "%d/%d", &song.meterTop, &song.meterBottom);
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
                // The pass starts from the header's roles and drums; its settings below override
                // them.
                std::copy(std::begin(song.roles), std::end(song.roles), pass.roles);
                pass.drums = song.drums;
                // Settings are name=value words: up=N transposes by N semitones, soft sets
                // loudness to 0.75, end=B holds the last chord B beats, bars=F-T picks bars;
                // 'bars=5' leaves to at 0, the last bar.
                for (size_t k = 2; k < w.size(); ++k) {
                    const size_t eq = w[k].find('=');
                    const std::string name = w[k].substr(0, eq);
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
            // Every error, including those from std::stod, std::stoi and at(), comes out as an
            // Error that starts with the line number.
            throw Error("line " + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    // The last part's text is parsed at end of input.
    finishPart();
    return song;
}

void check(const Song &song)
{
    for (const auto &[name, part] : song.parts) {
        // Melody and chord lines must give the same number of bars.
        if (part.bars.size() != part.chords.size())
            throw Error("part " + name + ": " + std::to_string(part.bars.size()) + " bars of melody but " +
                        std::to_string(part.chords.size()) + " of chords");
        // A pickup must be shorter than a bar; an empty one passes.
        if (total(part.pickup) >= song.barBeats)
            throw Error("part " + name + ": the pickup is a whole bar or more");
        for (size_t b = 0; b < part.bars.size(); ++b) {
            // Compared with a tolerance because triplets sum inexactly: three 'e3' notes make one
            // beat only up to rounding.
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
        // A to of 0 stands for the last bar, so it is not compared with from.
        if (pass.from < 1 || pass.to > bars || (pass.to != 0 && pass.to < pass.from))
            throw Error("pass of " + pass.part + ": bars out of range");
    }
}

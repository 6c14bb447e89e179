/*
 * Turns a Song into an Arrangement: timed notes on channels, program changes per channel, tempo
 * changes and a record of which chord sounds when. Arranger walks the song's passes in order,
 * keeping a beat cursor where the next pass begins. For each pass it writes the tune on the lead
 * and double channels, then bass, harmony, pad and drums bar by bar in the song's style, then an
 * optional ending that slows the tempo and holds the last chord. The small helpers fit chords into
 * key ranges and find the chord at a beat. checkBass reads a finished Arrangement and uses the
 * recorded chords to test every bass note.
 */
#include "arrangement.h"

#include <algorithm>

namespace {

// Wraps to a pitch class 0..11, then moves by octaves into low..high; for example 14 with range
// 48..59 becomes 2, then 50. If the range spans fewer than 12 keys, the result can still fall
// below low.
int place(int pitchClassOrKey, int low, int high)
{
    int key = ((pitchClassOrKey % 12) + 12) % 12;
    while (key < low)
        key += 12;
    while (key > high)
        key -= 12;
    return key;
}

// Each chord tone is first placed in the octave starting at low, so the chord sits in close
// position. While the top key is above high it drops an octave and the keys are sorted again. For
// example, C (root 0, intervals 0,4,7) with low 60 and high 64 gives 60,64,67, then 55,60,64.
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
        // Spans join only when they are next to each other; the joined span keeps the first span's
        // start.
        if (!joined.empty() && joined.back().chord == span.chord)
            joined.back().length += span.length;
        else
            joined.push_back(span);
    }
    return joined;
}

const ChordSpan *spanAt(const std::vector<ChordSpan> &bar, double offset)
{
    for (const auto &span : bar) {
        // The 1e-9 margin keeps a beat that lands on a span's end from matching both spans, so the
        // later span is chosen. Returns null for a gap.
        if (offset >= span.start - 1e-9 && offset < span.start + span.length - 1e-9)
            return &span;
    }
    return nullptr;
}

class Arranger
{
public:
    explicit Arranger(const Song &song) : m_song(song) {}

    Arrangement arrange()
    {
        // Needs at least one pass, and the pass's part must exist, or at() throws.
        const Pass &first = m_song.passes.front();
        const Part &firstPart = m_song.parts.at(first.part);
        // A song that opens with a pickup starts that much later, so nothing comes before 0.
        m_cursor = first.from == 1 ? total(firstPart.pickup) : 0;
        m_out.tempos.push_back({0, m_song.tempo});
        for (size_t p = 0; p < m_song.passes.size(); ++p)
            arrangePass(m_song.passes[p]);
        m_out.end = m_cursor;
        return m_out;
    }

private:
    // Name "none" means the role is silent and gets no program. A change is recorded only when it
    // differs from the channel's last program, and times before 0 are moved to 0, for a pickup at
    // the very start.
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
        // Velocities are rounded and kept in 1..127, so a loudness scaling like 0.8 * 100 gives
        // 80.
        m_out.notes.push_back({start, length, channel, key, std::clamp(int(std::lround(velocity)), 1, 127)});
    }

    // Writes notes from start onward, each after the one before it, with key raised by the pass's
    // transpose and channel and velocity left as 0. A tied note followed by the same key stretches
    // the earlier note instead of adding one. Ties can carry from one bar's call into the next,
    // because m_tiedFrom is kept between calls.
    void melody(const Pass &pass, const std::vector<MelodyNote> &notes, double start, std::vector<Note> &into)
    {
        double at = start;
        for (const auto &n : notes) {
            if (n.key >= 0) {
                if (m_tiedFrom >= 0 && into[m_tiedFrom].key == n.key + pass.transpose)
                    into[m_tiedFrom].length = at + n.length - into[m_tiedFrom].start;
                else
                    into.push_back({at, n.length, 0, n.key + pass.transpose, 0});
                // Rests clear the tie, so a tie only joins notes with nothing between them.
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
        // A 'to' of 0 means the part's last bar; bars are numbered from 1.
        const int from = pass.from, to = pass.to == 0 ? int(part.bars.size()) : pass.to;
        const double bar = m_song.barBeats;
        const double passStart = m_cursor;
        // The pickup sounds before passStart, over the end of the previous pass or from beat 0 in
        // the first pass.
        const double pickup = from == 1 ? total(part.pickup) : 0;

        for (int r = 0; r < RoleCount; ++r)
            setProgram(RoleChannel[r], pass.roles[r], passStart - pickup);

        // The tune: held a little short of its full length, so repeated notes are heard.
        std::vector<Note> tune;
        // Ties are cleared at each pass, so the tune never joins across passes.
        m_tiedFrom = -1;
        melody(pass, part.pickup, passStart - pickup, tune);
        for (int b = from; b <= to; ++b)
            melody(pass, part.bars[b - 1], passStart + (b - from) * bar, tune);
        const double lastBarStart = passStart + (to - from) * bar;
        if (pass.ending > 0 && !tune.empty())
            tune.back().length = lastBarStart + bar + pass.ending - tune.back().start;
        for (const auto &n : tune) {
            // Notes longer than one beat keep 95% of their length, others 85%: a 2-beat note lasts
            // 1.9, a 1-beat note 0.85.
            const double length = n.length * (n.length > 1 ? 0.95 : 0.85);
            // Double plays the same tune one octave (12 keys) above Lead.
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
            accompany(pass, part.chords[b - 1], barStart, bar, b - from);
        }
        // The cursor skips the pickup, which belongs to the bars before this pass.
        m_cursor = passStart + (to - from + 1) * bar;

        if (pass.ending > 0) {
            // Slow into the last bar and hold its last chord.
            m_out.tempos.push_back({lastBarStart, m_song.tempo * 0.88});
            m_out.tempos.push_back({m_cursor, m_song.tempo * 0.75});
            // Needs a non-empty chord list for the last bar.
            const ChordSpan &last = part.chords[to - 1].back();
            if (last.chord) {
                m_out.chords.push_back({m_cursor, pass.ending, *last.chord, pass.transpose,
                                        "part " + pass.part + ", the ending"});
                hold(pass, *last.chord, m_cursor, pass.ending);
            }
            m_cursor += pass.ending;
        }
    }

    int bassKey(const Chord &chord, int transpose, bool fifth) const
    {
        // The fifth is root plus the third interval when the chord has one, else root plus the
        // first interval. Otherwise the written bass of a slash chord is used when it is 0 or
        // above, else the root.
        const int pc = fifth ? chord.root + chord.intervals[2 < chord.intervals.size() ? 2 : 0]
                             : chord.bass >= 0 ? chord.bass : chord.root;
        return place(pc + transpose, BassLow, BassHigh);
    }

    // Holds one chord on bass, harmony and pad for length beats, with a 2-beat crash or triangle
    // at its start.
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
        // Bass beats as offset and length: waltz one beat on the downbeat, lullaby the whole bar,
        // hymn 2-beat notes cut at the bar end (a 3-beat bar gives {0,2},{2,1}), others one beat
        // every two.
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
            const std::vector<ChordSpan> changes = held(chords);
            for (const auto &[offset, length] : bassBeats) {
                // Split points for one bass beat: its start, each chord change inside it, its end.
                // In a hymn with a change at beat 1, the beat {0,2} gives strikes 0,1,2, so two
                // notes of 0.92 each.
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
                    // The fifth is used where a chord does not begin at this strike. In a waltz,
                    // odd bars of the pass that keep one chord play the fifth on the downbeat, so
                    // the bass alternates root and fifth.
                    const bool fifth = !startsHere || (at == 0 && index % 2 == 1 && style == "waltz" && chords.size() == 1);
                    add(start + at, (strikes[k + 1] - at) * 0.92, RoleChannel[Bass], bassKey(*span->chord, t, fifth),
                        RoleVelocity[Bass] * v);
                }
            }
        }

        // Harmony: broken chords in eighths, or chords off the beat (held in a hymn).
        if (pass.roles[Harmony].name != "none") {
            if (pass.roles[Harmony].arp || style == "lullaby") {
                static const int Pattern[] = {0, 1, 2, 3, 2, 1};
                int step = 0;
                // step counts every eighth, even skipped ones, so the pattern stays tied to the
                // beat.
                for (double o = 0; o < bar - 1e-9; o += 0.5, ++step) {
                    const ChordSpan *span = spanAt(chords, o);
                    if (!span || !span->chord)
                        continue;
                    std::vector<int> keys = voicing(*span->chord, t, ArpLow, ArpLow + 11);
                    // The lowest key an octave up gives a fourth note; with a triad a,b,c the
                    // pattern plays a,b,c,a+12,c,b. Index is clamped for chords with fewer keys.
                    keys.push_back(keys.front() + 12);
                    const int key = keys[std::min<size_t>(Pattern[step % 6], keys.size() - 1)];
                    // Off-beat eighths play at 85% velocity.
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
                // Off-beats are beats 1 and 2 in a waltz, else beats 1, 3 and onward in steps of
                // two.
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
            // An unknown kind throws, and accompany calls this once per bar, so an unknown kind
            // stops arranging at the first bar.
            throw Error("unknown drums '" + kind + "'");
        }
    }

    // Referenced, so the song must outlive the Arranger.
    const Song &m_song;
    Arrangement m_out;
    // Beat where the next pass begins, and the arrangement's end when all passes are done.
    double m_cursor = 0;
    // Index in the current pass's tune of the note a following same key may extend, or -1 for
    // none.
    int m_tiedFrom = -1;
};

const char *const NoteNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

bool inChord(int key, const SoundingChord &sounding)
{
    const Chord &chord = sounding.chord;
    // C++ % can give negative remainders, but a multiple of 12 still yields 0, so negative
    // differences match too.
    const auto same = [key, &sounding](int pitchClass) { return (key - pitchClass - sounding.transpose) % 12 == 0; };
    // A slash chord's written bass counts as a chord tone.
    if (chord.bass >= 0 && same(chord.bass))
        return true;
    return std::any_of(chord.intervals.begin(), chord.intervals.end(),
                       [&](int interval) { return same(chord.root + interval); });
}

} // namespace

Arrangement arrange(const Song &song)
{
    return Arranger(song).arrange();
}

void checkBass(const Arrangement &a)
{
    for (const auto &note : a.notes) {
        if (note.channel != RoleChannel[Bass])
            continue;
        for (const auto &sounding : a.chords) {
            // Overlap ignores notes that only touch a chord at an end, within 1e-9.
            const bool overlaps = note.start < sounding.start + sounding.length - 1e-9
                                  && sounding.start < note.start + note.length - 1e-9;
            if (overlaps && !inChord(note.key, sounding))
                throw Error(sounding.where + ": the bass " + NoteNames[note.key % 12] + " sounds under a chord on " +
                            NoteNames[((sounding.chord.root + sounding.transpose) % 12 + 12) % 12] +
                            " without it");
        }
    }
}

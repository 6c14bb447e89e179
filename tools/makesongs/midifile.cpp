/*
 * Builds a format-1 standard MIDI file from an arrangement: a conductor track with the meter and
 * every tempo change, then one track per role channel and a drum track. Each track is gathered as
 * Events at absolute ticks, sorted by tick and order, and written by track() as an MTrk chunk with
 * delta times and a name. seconds() walks the tempo list to turn a beat position into playing
 * time. TicksPerBeat sets both the tick conversion and the header's division, so the two stay in
 * step.
 */
#include "midifile.h"

#include <algorithm>

namespace {

// One MIDI message or meta event at an absolute tick; track() turns the ticks into deltas.
struct Event
{
    long tick;
    int order; // at the same tick: notes off first, then settings, then notes on
    std::vector<unsigned char> bytes;
};

// Writes value as a MIDI variable-length quantity: seven bits per byte, most significant group
// first, high bit set on all but the last. For 200 the buffer gets 0x48, then 0x81, and they go
// out reversed as 0x81 0x48.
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
    // Stable, so events with equal tick and order keep the order they were pushed in, such as the
    // controller settings at tick 0.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<unsigned char> data;
    // The track name as a meta event at delta 0, its length written as a variable-length quantity.
    putVarLen(data, 0);
    data.insert(data.end(), {0xff, 0x03});
    putVarLen(data, name.size());
    data.insert(data.end(), name.begin(), name.end());
    long last = 0;
    for (const auto &e : events) {
        // Deltas depend on the sort above, which keeps them from going negative.
        putVarLen(data, e.tick - last);
        last = e.tick;
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
    }
    // End-of-track meta event at delta 0, which closes every track.
    data.insert(data.end(), {0x00, 0xff, 0x2f, 0x00});
    std::vector<unsigned char> chunk = {'M', 'T', 'r', 'k'};
    // Chunk length, four bytes big-endian, counting only the data after the chunk header.
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back((data.size() >> shift) & 0xff);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// Rounds to the nearest tick: at 480 per beat, 1.5 beats is 720 ticks.
long ticks(double beats)
{
    return std::lround(beats * TicksPerBeat);
}

} // namespace

// Sums each tempo segment up to beats or the next change. With tempos (0, 120) and (8, 60) and
// beats 10: 8 beats at 120 give 4 s, 2 at 60 give 2 s, 6 s in all. An empty tempo list gives 0.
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

std::vector<unsigned char> midiFile(const Song &song, const Arrangement &a, const std::string &title)
{
    std::vector<std::vector<unsigned char>> tracks;

    std::vector<Event> conductor;
    // The time signature stores the denominator as a power of two: 4 gives 2, 8 gives 3.
    const int denominatorPower = int(std::lround(std::log2(song.meterBottom)));
    conductor.push_back({0, 1, {0xff, 0x58, 0x04, (unsigned char)song.meterTop, (unsigned char)denominatorPower, 24, 8}});
    for (const auto &[at, bpm] : a.tempos) {
        // Set Tempo takes microseconds per quarter note in three big-endian bytes: 120 per minute
        // gives 500000.
        const long microseconds = std::lround(60e6 / bpm);
        conductor.push_back({ticks(at), 1, {0xff, 0x51, 0x03, (unsigned char)(microseconds >> 16),
                                            (unsigned char)(microseconds >> 8), (unsigned char)microseconds}});
    }
    tracks.push_back(track(conductor, title));

    // r runs one past the roles; that last pass builds the drum track on DrumChannel.
    for (int r = 0; r <= RoleCount; ++r) {
        const int channel = r < RoleCount ? RoleChannel[r] : DrumChannel;
        std::vector<Event> events;
        const auto control = [&](int number, int value) {
            events.push_back({0, 1, {(unsigned char)(0xb0 | channel), (unsigned char)number, (unsigned char)value}});
        };
        if (r < RoleCount) {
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
            // The off lands at least one tick after the on, so a note rounding to zero length
            // still sounds; offs sort first at a tick, so a repeated key is released before it is
            // struck again.
            const long on = ticks(n.start), off = std::max(on + 1, ticks(n.start + n.length));
            events.push_back({on, 2, {(unsigned char)(0x90 | channel), (unsigned char)n.key, (unsigned char)n.velocity}});
            events.push_back({off, 0, {(unsigned char)(0x80 | channel), (unsigned char)n.key, 0}});
        }
        // A role track always holds four controller events, so more than four means it has a
        // program change or a note; the drum track is kept even when empty.
        if (events.size() > 4 || r == RoleCount)
            tracks.push_back(track(events, r < RoleCount ? RoleName[r] : "drums"));
    }

    // Header chunk: length 6, format 1, then the track count and the ticks per quarter note, each
    // two bytes big-endian.
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    file.push_back((tracks.size() >> 8) & 0xff);
    file.push_back(tracks.size() & 0xff);
    file.push_back((TicksPerBeat >> 8) & 0xff);
    file.push_back(TicksPerBeat & 0xff);
    for (const auto &t : tracks)
        file.insert(file.end(), t.begin(), t.end());
    return file;
}

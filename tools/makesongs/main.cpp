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
#include "midifile.h"
#include "songfile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makesongs OUTDIR SONG...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path source = argv[i];
        const std::string title = source.stem().string();
        try {
            std::ifstream in(source);
            if (!in)
                throw Error("cannot read it");
            const Song song = parseSong(in);
            check(song);
            const Arrangement arrangement = arrange(song);
            checkBass(arrangement);
            const double length = seconds(arrangement, arrangement.end);
            if (length < 60 || length > 180)
                throw Error("lasts " + std::to_string(length) + " s, not 1 to 3 minutes");
            const auto bytes = midiFile(song, arrangement, title);
            std::ofstream out(outDir / (title + ".mid"), std::ios::binary);
            out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
            if (!out)
                throw Error("cannot write the MIDI file");
            std::printf("%s: %d:%02d\n", title.c_str(), int(length) / 60, int(length) % 60);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", source.string().c_str(), e.what());
            return 1;
        }
    }
    return 0;
}

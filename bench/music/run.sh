#!/usr/bin/env bash
# Playback cost: bench_music plays bundled songs for SECONDS each (default 30) through the
# sequencer the way the program does, first into a WAV file (the file driver), then to the
# real-time output (PulseAudio, else ALSA) when this machine has one. Prints, per song, the time
# from switching on to sound and the processor time of the whole process as a share of one core;
# then the longest time any command or music-box step kept the calling thread.
# Usage: bench/music/run.sh [SECONDS] [SONG.mid...]   (default: three songs of the Music folder)
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$(dirname "$bench_dir")/build}
seconds=${1:-30}
shift || true
songs=("$@")
if [ ${#songs[@]} -eq 0 ]; then
    songs=("$build_dir/src/Music/Jingle Bells.mid" "$build_dir/src/Music/Silent Night.mid"
           "$build_dir/src/Music/Angels We Have Heard on High.mid")
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/evergleam-music.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build_dir/bench/bench_music" "$work/" || { echo "build the tree first (cmake --build $build_dir)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== file driver (WAV file)"
EVERGLEAM_AUDIO_DRIVER=file EVERGLEAM_AUDIO_FILE="$work/music.wav" "$work/bench_music" "$seconds" "${songs[@]}" 2>/dev/null

if { command -v pactl >/dev/null && pactl info >/dev/null 2>&1; } || grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
    echo "== real-time output (PulseAudio, else ALSA)"
    "$work/bench_music" "$seconds" "${songs[@]}" 2>/dev/null
else
    echo "== real-time output: none on this machine (no PulseAudio server, no ALSA card)"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Fuzzes the sites file reader with libFuzzer for a given time and prints the figures.
# Usage: fuzz/run.sh [SECONDS]   (default 600; FUZZ_BUILD_DIR, default fuzz/build)
#
# Built apart from the program, with Debian's clang 14 and AddressSanitizer and
# UndefinedBehaviorSanitizer; installs clang and libFuzzer's runtime when they are missing.
# Starts from the seeds in fuzz/corpus and the regression cases of the tests, and keeps what it
# learns in the build folder's corpus. Inputs that fail are written to the build folder's
# artifacts/; each one belongs in tests/data/sites/regressions/ once the reader is mended.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
seconds=${1:-600}
build=${FUZZ_BUILD_DIR:-$root/fuzz/build}

install_packages clang-14 libclang-rt-14-dev qt6-base-dev pkg-config

mkdir -p "$build/corpus" "$build/artifacts"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fPIC -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I "$root/src")
read -ra qt <<<"$(pkg-config --cflags --libs Qt6Core)"
clang++-14 "${flags[@]}" "$root/fuzz/sitesfile_fuzzer.cpp" "$root/src/cards/sitesfile.cpp" \
    "$root/src/cards/windows1252.cpp" "${qt[@]}" -o "$build/sitesfile_fuzzer"

echo "Fuzzing for $seconds s, load average $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$build"
status=0
./sitesfile_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" \
    corpus "$root/fuzz/corpus" "$root/tests/data/sites/regressions" 2>&1 | tee "$build/fuzz.log" || status=$?
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
grep -E "^#[0-9]+" fuzz.log | tail -n 1
echo "corpus: $(find corpus -type f | wc -l) inputs; artifacts: $(find artifacts -type f | wc -l)"
exit "$status"

#!/usr/bin/env bash
# Fuzzes every reader of what the program reads back with libFuzzer, each for a given time, and
# prints the figures.
# Usage: fuzz/run.sh [SECONDS [NAME...]]   (default 600 s each, every fuzzer; FUZZ_BUILD_DIR,
# default fuzz/build)
#   sitesfile    the sites file of the cards
#   windowstate  the window state (windows.json)
#   handover     the message a later start hands the running program
#   settings     the values of the settings file
#
# Built apart from the program, with Debian's clang 14 and AddressSanitizer and
# UndefinedBehaviorSanitizer; installs clang and libFuzzer's runtime when they are missing.
# Each starts from its seeds in fuzz/corpus/NAME, with the words of fuzz/NAME.dict (and, for the sites file, the regression cases
# of the tests) and keeps what it learns in the build folder's NAME/corpus. Inputs that fail
# are written to NAME/artifacts/; each one belongs among the test cases once the reader is
# mended.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
seconds=${1:-600}
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(sitesfile windowstate handover settings)
build=${FUZZ_BUILD_DIR:-$root/fuzz/build}
src=$root/src
moc=/usr/lib/qt6/libexec/moc

install_packages clang-14 libclang-rt-14-dev qt6-base-dev pkg-config

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fPIC -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -DEVERGLEAM_VERSION=\"fuzz\" -I "$src")

# The sources of one fuzzer, its Qt modules, and the headers of QObject classes moc reads.
sources_of() {
    case $1 in
    sitesfile) echo "$src/cards/sitesfile.cpp $src/cards/windows1252.cpp $src/platform/userfile.cpp" ;;
    windowstate) echo "$src/history/windowstate.cpp" ;;
    handover) echo "$src/shell/singleinstance.cpp $src/shell/paths.cpp
                   $src/platform/addresstext.cpp $src/platform/userfile.cpp" ;;
    settings) echo "$src/browser/permissionstore.cpp $src/browser/searchaddress.cpp $src/music/mcistrings.cpp
                    $src/platform/pagefeatures.cpp $src/platform/addresstext.cpp $src/platform/settingsstore.cpp
                    $src/platform/userfile.cpp" ;;
    *) echo "unknown fuzzer: $1" >&2; return 1 ;;
    esac
}
modules_of() {
    case $1 in
    handover) echo "Qt6Core Qt6Network" ;;
    *) echo "Qt6Core" ;;
    esac
}
mocked_of() {
    case $1 in
    handover) echo "$src/shell/singleinstance.h" ;;
    settings) echo "$src/browser/permissionstore.h $src/platform/settingsstore.h" ;;
    esac
}
seeds_of() {
    echo "$root/fuzz/corpus/$1"
    [ "$1" != sitesfile ] || echo "$root/tests/data/sites/regressions"
}

status=0
for name in "${names[@]}"; do
    out=$build/$name
    mkdir -p "$out/corpus" "$out/artifacts" "$out/moc"
    read -ra sources <<<"$(sources_of "$name" | tr '\n' ' ')"
    for header in $(mocked_of "$name"); do
        "$moc" -I "$src" "$header" -o "$out/moc/moc_$(basename "$header" .h).cpp"
        sources+=("$out/moc/moc_$(basename "$header" .h).cpp")
    done
    read -ra qt <<<"$(pkg-config --cflags --libs $(modules_of "$name"))"
    clang++-14 "${flags[@]}" "$root/fuzz/${name}_fuzzer.cpp" "${sources[@]}" "${qt[@]}" -o "$out/fuzzer"

    echo "== $name: fuzzing for $seconds s, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    read -ra seeds <<<"$(seeds_of "$name" | tr '\n' ' ')"
    dict=()
    [ ! -f "$root/fuzz/$name.dict" ] || dict=(-dict="$root/fuzz/$name.dict")
    (cd "$out" && ./fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$out/artifacts/" corpus "${seeds[@]}") >"$out/fuzz.log" 2>&1 || status=$?
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    grep -E "^#[0-9]+" "$out/fuzz.log" | tail -n 1 || tail -n 20 "$out/fuzz.log"
    echo "corpus: $(find "$out/corpus" -type f | wc -l) inputs; artifacts: $(find "$out/artifacts" -type f | wc -l)"
done
exit "$status"

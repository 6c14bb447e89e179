#!/usr/bin/env bash
# Waking a browser window: from the click on its number in the window list until its page is on
# the screen (bench_wake), for a live, a frozen and a discarded window on the start page, each in
# a program of its own started with the sleep settings that make it so, on one Xvfb display with
# fresh user folders; then the same of two bare views (bench_wake_minimal), what the engine alone
# needs. Usage: bench/wake/run.sh [RUNS]   (default 7 per kind; BUILD_DIR, KINDS;
# QT_QUICK_BACKEND=software draws both with Qt Quick's software renderer, as the program chooses
# by itself where OpenGL runs on the processor)
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-7}
read -ra kinds <<<"${KINDS:-live frozen discarded}"
cp "$build_dir/bench/bench_wake" "$build_dir/bench/bench_wake_minimal" "$bin/"
start_display
start_server

echo "Waking a window, $runs runs each, display $DISPLAY, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in "${kinds[@]}"; do
    fresh_home
    case $kind in
        live) settings='SleepAfterSeconds=86400' ;;
        frozen) settings='SleepAfterSeconds=1' ;;
        discarded) settings=$'LiveWindows=1\nSleepAfterSeconds=1' ;;
    esac
    printf '[Windows]\n%s\n' "$settings" >"$home/config/Quillfern Software Evergleam Browser.ini"
    launch "$bin/bench_wake" "$kind" "$runs"
    wait "$pid" || { echo "bench_wake $kind failed; its output:" >&2; tail -n 5 "$home/log" >&2; exit 1; }
    grep -E '^(run|live|frozen|discarded)' "$home/log"
    pid=
    rm -rf "$home"
    fresh_home
    launch "$bin/bench_wake_minimal" "$page" "$kind" "$runs"
    wait "$pid" || { echo "bench_wake_minimal $kind failed; its output:" >&2; tail -n 5 "$home/log" >&2; exit 1; }
    grep -E '^(live|frozen|discarded)' "$home/log" | sed 's/^/bare views, /'
    pid=
    rm -rf "$home"
done
echo "(goal: frozen as fast as live; discarded under 1 s)   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

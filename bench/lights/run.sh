#!/usr/bin/env bash
# The cost of drawing the bulb strings, and what a flasher tick repaints: bench_lights on test
# doubles of the browser, then on the real engine with its start page loaded, both on one Xvfb
# display. Usage: bench/lights/run.sh [REPEATS]   (default 500; BUILD_DIR)
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

repeats=${1:-500}
start_display
start_server

echo "== on test doubles of the browser"
"$bin/bench_lights" "$repeats" 2>/dev/null

echo "== on Qt WebEngine"
fresh_home
launch "$bin/bench_lights" --engine "$repeats"
wait "$pid" || { echo "bench_lights --engine failed; its output:" >&2; cat "$home/log" >&2; exit 1; }
# From the program's own first line on, without the engine's log lines.
sed -n '/^bench_lights/,$p' "$home/log" | grep -v -e '^\[' -e '^QStandardPaths' -e '^This plugin' || true
pid=
rm -rf "$home"

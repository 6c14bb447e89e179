#!/usr/bin/env bash
# A title storm (bench_storm): a start page that renames itself a hundred times every 10 ms with
# titles of 3,000 characters, for SECONDS (default 60), on one Xvfb display with fresh user
# folders; then SIGTERM. Usage: bench/storm/run.sh [SECONDS]   (BUILD_DIR)
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

seconds=${1:-60}
cp "$build_dir/bench/bench_storm" "$bin/"
start_display
SITE_DIR=$bench_dir/storm/site start_server
fresh_home
echo "Title storm of $seconds s, display $DISPLAY, load average $(cut -d' ' -f1-3 /proc/loadavg)"
launch "$bin/bench_storm" "$seconds"
wait "$pid" || { echo "bench_storm failed; its output:" >&2; tail -n 5 "$home/log" >&2; exit 1; }
pid=
grep -E '^(storm|resident|user-interface|history|SIGTERM)' "$home/log"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# How long a window takes to get away from a page whose script never yields: the time from the
# command (a new address on the same site, Reload, Back) until the page it asked for has
# arrived, or (Stop while the page loads) until the window is no longer busy. It includes the
# renderer check's wait for an answer (RendererWatch::AnswerTimeoutMs), ending the renderer and,
# but for Stop, starting a new one. Measured by the engine test
# busyLoopRecovered on Qt's offscreen platform, which prints these times; RUNS runs (default 5).
set -euo pipefail
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$(dirname "$bench_dir")/build}
runs=${1:-5}
program=$build_dir/tests/tst_hostilepages
[[ -x $program ]] || { echo "build the tree first (cmake --build $build_dir)" >&2; exit 1; }
[[ $(id -u) != 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_QPA_PLATFORM=offscreen

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
times=$(mktemp)
trap 'rm -f "$times"' EXIT
for ((run = 1; run <= runs; ++run)); do
    "$program" busyLoopRecovered 2>&1 \
        | sed -n 's/^QINFO *: TestHostilePages::busyLoopRecovered(\(.*\)) recovered in \([0-9]*\) ms$/\1\t\2/p' >>"$times"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
# Median per command, in milliseconds.
sort -t$'\t' -k1,1 -k2,2n "$times" | awk -F'\t' '
    { values[$1] = values[$1] " " $2; count[$1]++ }
    END { for (command in values) { n = split(substr(values[command], 2), v, " ");
          printf "%-32s median %5d ms over %d runs (%s)\n", command, v[int((n + 1) / 2)], n, substr(values[command], 2) } }'

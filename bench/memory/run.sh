#!/usr/bin/env bash
# Memory of the program (bench_memory_shell: its real wiring with a July clock, so no reminder)
# and of bench_memory_minimal, each with 1, 5 and 20 windows on the same loopback page, on one
# Xvfb display with fresh user folders each run. Summed over the program's process and all its
# descendant QtWebEngineProcess processes: VmRSS from /proc/PID/status and Pss from
# /proc/PID/smaps_rollup, measured once every page has loaded and SETTLE_MS (3000) have passed.
# Usage: bench/memory/run.sh [RUNS]   (default 3, median reported; BUILD_DIR, SETTLE_MS, COUNTS)
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-3}
settle=${SETTLE_MS:-3000}
counts=(${COUNTS:-1 5 20})

start_display
start_server
# The page's load reports are not needed here; reading them keeps the server from blocking.
cat <&"${SERVER[0]}" >/dev/null &
cleanup_pids+=($!)

# tree_memory PID: "PROCESSES RSS_MIB PSS_MIB" of the process and its descendants.
tree_memory() {
    python3 - $(process_tree "$1") <<'PY'
import sys

def field(path, name):
    with open(path) as f:
        for line in f:
            if line.startswith(name + ':'):
                return int(line.split()[1])
    return 0

pids = sys.argv[1:]
rss = sum(field(f'/proc/{p}/status', 'VmRSS') for p in pids)
pss = sum(field(f'/proc/{p}/smaps_rollup', 'Pss') for p in pids)
print(len(pids), f'{rss / 1024:.1f}', f'{pss / 1024:.1f}')
PY
}

# measure SIDE COUNT: sets procs, rss and pss.
measure() {
    fresh_home
    case $1 in
        minimal) launch "$build_dir/bench/bench_memory_minimal" "$2" "$page" "$settle" ;;
        evergleam) launch "$build_dir/bench/bench_memory_shell" "$2" "$settle" ;;
    esac
    if ! wait_for_line "$home/log" '^ready' 600; then
        echo "$1 with $2 windows never got ready; its output:" >&2
        tail -n 5 "$home/log" >&2
        exit 1
    fi
    read -r procs rss pss < <(tree_memory "$pid")
    stop_tree "$pid"
}

declare -A result
echo "Memory after every page loaded + ${settle} ms, $runs runs each (median), display $DISPLAY, load $(cut -d' ' -f1-3 /proc/loadavg)"
for count in "${counts[@]}"; do
    for ((run = 1; run <= runs; ++run)); do
        sides=(minimal evergleam)
        ((run % 2)) || sides=(evergleam minimal)
        line=
        for side in "${sides[@]}"; do
            measure "$side" "$count"
            result[$side,$count,rss]+="$rss " result[$side,$count,pss]+="$pss " result[$side,$count,procs]=$procs
            line+="  $side: $procs processes, RSS $rss MiB, PSS $pss MiB"
        done
        echo "$count windows, run $run:$line"
    done
done

echo
printf '%-8s | %-22s | %-22s | %-13s\n' "" "minimal MiB" "evergleam MiB" "ratio"
printf '%-8s | %6s %6s %8s | %6s %6s %8s | %6s %6s\n' windows RSS PSS processes RSS PSS processes RSS PSS
for count in "${counts[@]}"; do
    mr=$(median ${result[minimal,$count,rss]}) mp=$(median ${result[minimal,$count,pss]})
    er=$(median ${result[evergleam,$count,rss]}) ep=$(median ${result[evergleam,$count,pss]})
    awk -v c="$count" -v mr="$mr" -v mp="$mp" -v er="$er" -v ep="$ep" \
        -v mn="${result[minimal,$count,procs]}" -v en="${result[evergleam,$count,procs]}" \
        'BEGIN { printf "%-8s | %6.1f %6.1f %8d | %6.1f %6.1f %8d | %6.3f %6.3f\n", c, mr, mp, mn, er, ep, en, er / mr, ep / mp }'
done
echo "(goal: ratio at most 1.10 at 20 windows)   load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

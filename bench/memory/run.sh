#!/usr/bin/env bash
# Memory of the program (bench_memory_shell: its real wiring with a July clock, so no reminder)
# and of bench_memory_minimal, each with 1, 5 and 20 windows on the same loopback page, on one
# Xvfb display with fresh user folders each run; the minimal views have the size of the
# program's browser area. Summed over the program's process and all its descendant
# QtWebEngineProcess processes: VmRSS from /proc/PID/status and Pss from /proc/PID/smaps_rollup,
# measured once every page has loaded and SETTLE_MS (3000) have passed.
# Usage: bench/memory/run.sh [RUNS]   (default 3, median reported; BUILD_DIR, SETTLE_MS, COUNTS)
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-3}
settle=${SETTLE_MS:-3000}
counts=(${COUNTS:-1 5 20})

start_display
start_server

# tree_memory PID: "PROCESSES RSS_MIB PSS_MIB OTHERS" of the process and its descendants;
# OTHERS counts engine processes of other programs, which share library pages and so lower PSS.
tree_memory() {
    python3 - $(process_tree "$1") <<'PY'
import os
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
others = 0
for p in filter(str.isdigit, os.listdir('/proc')):
    try:
        with open(f'/proc/{p}/comm') as f:
            others += p not in pids and f.read().startswith('QtWebEngineProc')
    except OSError:
        pass
print(len(pids), f'{rss / 1024:.1f}', f'{pss / 1024:.1f}', others)
PY
}

# measure SIDE COUNT: sets procs, rss, pss and others, and area (after an evergleam run).
measure() {
    fresh_home
    case $1 in
        minimal) launch "$bin/bench_memory_minimal" "$2" "$page" "$settle" "$area" ;;
        evergleam) launch "$bin/bench_memory_shell" "$2" "$settle" ;;
    esac
    if ! wait_for_line "$home/log" '^ready' 600; then
        echo "$1 with $2 windows never got ready; its output:" >&2
        tail -n 5 "$home/log" >&2
        exit 1
    fi
    [[ $1 == minimal ]] || area=$(awk '$1 == "ready" { print $2 }' "$home/log")
    read -r procs rss pss others < <(tree_memory "$pid")
    stop_tree "$pid"
    # The page's load reports are not needed here.
    drain_server
}

# The minimal views get the size of the program's browser area; this run is also a warm-up.
measure evergleam 1

declare -A result
echo "Memory after every page loaded + ${settle} ms, $runs runs each (median), browser area $area,"
echo "display $DISPLAY, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for count in "${counts[@]}"; do
    for ((run = 1; run <= runs; ++run)); do
        sides=(minimal evergleam)
        ((run % 2)) || sides=(evergleam minimal)
        line=
        for side in "${sides[@]}"; do
            measure "$side" "$count"
            result[$side,$count,rss]+="$rss " result[$side,$count,pss]+="$pss " result[$side,$count,procs]=$procs
            line+="  $side: $procs processes, RSS $rss MiB, PSS $pss MiB"
            ((others == 0)) || line+=" ($others engine processes of other programs running)"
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
echo "(goal: ratio at most 1.10 at 20 windows)   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

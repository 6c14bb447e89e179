#!/usr/bin/env bash
# Memory of the program (bench_memory_shell: its real wiring with a July clock, so no reminder)
# and of bench_memory_minimal, each with 1, 20 and 40 windows on the same loopback page, on one
# Xvfb display with fresh user folders each run; the minimal views have the size of the
# program's browser area. Summed over the program's process and all its descendant
# QtWebEngineProcess processes: VmRSS from /proc/PID/status and Pss from /proc/PID/smaps_rollup,
# measured once every page has loaded and SETTLE_MS (3000) have passed. "asleep" is the program
# again with [Windows] SleepAfterSeconds=SLEEP_SECONDS (1) and LiveWindows=LIVE_WINDOWS (the
# program's default unless given), measured once every window but the current one sleeps and
# SETTLE_MS have passed. "bare asleep" is bench_memory_minimal with its views put to sleep by the
# engine's lifecycle states alone as the program's would be with LIVE_WINDOWS (default 2): what
# the engine itself keeps of sleeping pages.
# Usage: bench/memory/run.sh [RUNS]   (default 3, median reported; BUILD_DIR, SETTLE_MS, COUNTS,
# SLEEP_SECONDS, LIVE_WINDOWS)
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-3}
settle=${SETTLE_MS:-3000}
counts=(${COUNTS:-1 20 40})
sleep_seconds=${SLEEP_SECONDS:-1}
live_windows=${LIVE_WINDOWS:+LiveWindows=$LIVE_WINDOWS}
bare_live=${LIVE_WINDOWS:-2}

start_display
start_server

# tree_memory PID: "PROCESSES RSS_MIB PSS_MIB OTHERS" of the process and its descendants;
# OTHERS counts engine processes of other programs, which share library pages and so lower PSS.
tree_memory() {
    python3 - $(process_tree "$1") <<'PY'
import os
import sys

def field(path, name):
    # A renderer may end while it is read (a discarded page's, in the asleep runs).
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(name + ':'):
                    return int(line.split()[1])
    except OSError:
        pass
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
        bare-asleep) launch "$bin/bench_memory_minimal" "$2" "$page" "$settle" "$area" asleep "$bare_live" ;;
        evergleam) launch "$bin/bench_memory_shell" "$2" "$settle" ;;
        asleep)
            printf '[Windows]\nSleepAfterSeconds=%s\n%s\n' "$sleep_seconds" "$live_windows" \
                >"$home/config/Quillfern Software Evergleam Browser.ini"
            launch "$bin/bench_memory_shell" "$2" "$settle" asleep ;;
    esac
    if ! wait_for_line "$home/log" '^ready' 600; then
        echo "$1 with $2 windows never got ready; its output:" >&2
        tail -n 5 "$home/log" >&2
        exit 1
    fi
    [[ $1 != evergleam ]] || area=$(awk '$1 == "ready" { print $2 }' "$home/log")
    read -r procs rss pss others < <(tree_memory "$pid")
    stop_tree "$pid"
    # The page's load reports are not needed here.
    drain_server
}

# The minimal views get the size of the program's browser area; this run is also a warm-up.
measure evergleam 1

declare -A result
echo "Memory after every page loaded + ${settle} ms, $runs runs each (median), browser area $area,"
echo "asleep with SleepAfterSeconds=$sleep_seconds ${live_windows:-and the default LiveWindows},"
echo "display $DISPLAY, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for count in "${counts[@]}"; do
    for ((run = 1; run <= runs; ++run)); do
        sides=(minimal evergleam asleep bare-asleep)
        ((run % 2)) || sides=(bare-asleep asleep evergleam minimal)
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
printf '%-8s | %-22s | %-22s | %-22s | %-22s | %-13s | %s\n' "" "minimal MiB" "evergleam MiB" "asleep MiB" \
    "bare asleep MiB" "ratio" "PSS / 1 window"
printf '%-8s | %6s %6s %8s | %6s %6s %8s | %6s %6s %8s | %6s %6s %8s | %6s %6s | %6s %6s\n' windows RSS PSS processes \
    RSS PSS processes RSS PSS processes RSS PSS processes RSS PSS asleep bare
one=$(median ${result[evergleam,${counts[0]},pss]})
bare_one=$(median ${result[minimal,${counts[0]},pss]})
for count in "${counts[@]}"; do
    mr=$(median ${result[minimal,$count,rss]}) mp=$(median ${result[minimal,$count,pss]})
    er=$(median ${result[evergleam,$count,rss]}) ep=$(median ${result[evergleam,$count,pss]})
    ar=$(median ${result[asleep,$count,rss]}) ap=$(median ${result[asleep,$count,pss]})
    br=$(median ${result[bare-asleep,$count,rss]}) bp=$(median ${result[bare-asleep,$count,pss]})
    awk -v c="$count" -v mr="$mr" -v mp="$mp" -v er="$er" -v ep="$ep" -v ar="$ar" -v ap="$ap" -v br="$br" -v bp="$bp" \
        -v one="$one" -v bone="$bare_one" -v mn="${result[minimal,$count,procs]}" \
        -v en="${result[evergleam,$count,procs]}" -v an="${result[asleep,$count,procs]}" \
        -v bn="${result[bare-asleep,$count,procs]}" \
        'BEGIN { printf "%-8s | %6.1f %6.1f %8d | %6.1f %6.1f %8d | %6.1f %6.1f %8d | %6.1f %6.1f %8d | %6.3f %6.3f | %6.3f %6.3f\n",
                 c, mr, mp, mn, er, ep, en, ar, ap, an, br, bp, bn, er / mr, ep / mp, ap / one, bp / bone }'
done
echo "(ratio: evergleam/minimal; the last columns: asleep PSS against the program's PSS with ${counts[0]} window, and"
echo " bare asleep against minimal with ${counts[0]}; goal at most 1.5 at 40 windows)   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

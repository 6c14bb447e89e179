#!/usr/bin/env bash
# Start-up time: from process start until the start page's onload handler reaches the loopback
# server, for the program and for bench_minimal_browser, on one Xvfb display with fresh user
# folders each run. Usage: bench/startup/run.sh [RUNS]   (default 7; BUILD_DIR, WARMUP, TIMEOUT)
#
# In November and December the program first shows its upgrade reminder. reminderwatch.py
# answers it with Return the moment it is mapped; the time it was on screen is subtracted.
# "evergleam-july" is the same wiring with a July clock (bench_memory_shell 1), as a check.
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-7}
warmup=${WARMUP:-1}
timeout=${TIMEOUT:-60}
programs=(minimal evergleam evergleam-july)

start_display
start_server
python3 "$bench_dir/startup/reminderwatch.py" >"$work/reminders" &
cleanup_pids+=($!)
wait_for_line "$work/reminders" '^ready' 10 || { echo "reminderwatch did not start" >&2; exit 1; }

# run_once NAME: sets elapsed (seconds to load, "" on time-out) and shown (reminder on screen).
run_once() {
    local t0 word stamp
    fresh_home
    # Whatever a previous run still reported is stale.
    while read -r -t 0 -u "${SERVER[0]}"; do read -r -u "${SERVER[0]}"; done
    t0=$EPOCHREALTIME
    case $1 in
        minimal) launch "$build_dir/bench/bench_minimal_browser" "$page" ;;
        evergleam) launch "$build_dir/src/evergleam" ;;
        evergleam-july) launch "$build_dir/bench/bench_memory_shell" 1 0 ;;
    esac
    elapsed= shown=0
    if read -r -t "$timeout" -u "${SERVER[0]}" word stamp; then
        elapsed=$(awk -v a="$t0" -v b="$stamp" 'BEGIN { printf "%.3f", b - a }')
        shown=$(awk -v a="$t0" -v b="$stamp" '$1 == "reminder" && $2 >= a && $2 <= b { s += $4 - $2 }
                                               END { printf "%.3f", s }' "$work/reminders")
    else
        echo "  $1: no page load within $timeout s; its output:" >&2
        tail -n 5 "$home/log" >&2
    fi
    stop_tree "$pid"
}

declare -A times
echo "Start-up to page load, $runs runs (after $warmup warm-up), display $DISPLAY, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1 - warmup; run <= runs; ++run)); do
    line=
    for ((j = 0; j < ${#programs[@]}; ++j)); do
        name=${programs[(run + j + ${#programs[@]}) % ${#programs[@]}]}
        run_once "$name"
        [[ -n $elapsed ]] || { line+="  $name failed"; continue; }
        if [[ $name == evergleam && $shown != 0.000 ]]; then
            net=$(awk -v a="$elapsed" -v b="$shown" 'BEGIN { printf "%.3f", a - b }')
            line+="  $name $elapsed - reminder $shown = $net s"
        else
            net=$elapsed
            line+="  $name $net s"
        fi
        ((run < 1)) || times[$name]+="$net "
    done
    ((run < 1)) && echo "warm-up:$line" || echo "run $run:$line"
done

echo
for name in "${programs[@]}"; do
    printf '%-16s median %s s\n' "$name" "$(median ${times[$name]:-})"
done
m=$(median ${times[minimal]:-}) e=$(median ${times[evergleam]:-}) j=$(median ${times[evergleam-july]:-})
awk -v m="$m" -v e="$e" -v j="$j" 'BEGIN {
    if (m <= 0) exit
    printf "ratio evergleam/minimal      %.3f   (goal: at most 1.15)\n", e / m
    printf "ratio evergleam-july/minimal %.3f\n", j / m }'
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

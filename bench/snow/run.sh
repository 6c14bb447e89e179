#!/usr/bin/env bash
# The whole program's processor use while it sits idle on the start page, with the snow
# falling and with the snow timer stopped (bench_snow_shell: the real wiring in July, so no
# reminder), with the focus in the address box (its caret blinking) and in the page. Summed
# over the program's process and all its QtWebEngineProcess descendants from /proc/PID/stat
# (user + system, children included) over DURATION seconds, once the page has loaded and
# SETTLE_MS have passed; the display server's own use (Xvfb) is shown beside it.
# Usage: bench/snow/run.sh [RUNS]   (default 3, median reported; BUILD_DIR, DURATION (60),
# SETTLE_MS (5000), SCREEN (Xvfb screen, 1024x768x24), CASES ("snow:address still:address
# snow:page still:page"), SITE_DIR (the site whose start page is opened: common/site; snow/animated
# has a page that animates without end))
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-3}
duration=${DURATION:-60}
settle=${SETTLE_MS:-5000}
cases=(${CASES:-snow:address still:address snow:page still:page})
hz=$(getconf CLK_TCK)

start_display
start_server
display_pid=${cleanup_pids[0]}

# measure SNOW FOCUS: sets program and display (% of one core) and elsewhere (% of the whole
# machine's time that went to other work meanwhile).
measure() {
    local p0 d0 b0 p1 d1 b1
    fresh_home
    launch "$bin/bench_snow_shell" "$1" "$2" "$settle"
    if ! wait_for_line "$home/log" '^ready' 120; then
        echo "$1 $2 never got ready; its output:" >&2
        tail -n 5 "$home/log" >&2
        exit 1
    fi
    p0=$(tree_cpu "$pid") d0=$(tree_cpu "$display_pid") b0=$(cpu_busy)
    sleep "$duration"
    p1=$(tree_cpu "$pid") d1=$(tree_cpu "$display_pid") b1=$(cpu_busy)
    read -r program display elsewhere < <(awk -v p="$((p1 - p0))" -v d="$((d1 - d0))" -v b="$((b1 - b0))" \
        -v hz="$hz" -v s="$duration" -v n="$(nproc)" \
        'BEGIN { printf "%.2f %.2f %.1f\n", 100 * p / hz / s, 100 * d / hz / s, 100 * (b - p - d) / hz / s / n }')
    stop_tree "$pid"
    drain_server
}

declare -A result shown
echo "Processor use over $duration s idle on the start page (+ $settle ms settle), $runs runs each (median),"
echo "display $DISPLAY ${SCREEN:-1024x768x24}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(% of one core; 'elsewhere' is the share of the whole machine other work took meanwhile)"
for ((run = 1; run <= runs; ++run)); do
    line=
    for ((j = 0; j < ${#cases[@]}; ++j)); do
        c=${cases[(run + j) % ${#cases[@]}]}
        measure "${c%:*}" "${c#*:}"
        result[$c,program]+="$program " result[$c,display]+="$display "
        line+="  $c: $program% (Xvfb $display%, elsewhere $elsewhere%)"
    done
    echo "run $run:$line"
done

echo
printf '%-14s | %8s | %8s\n' case program Xvfb
for c in "${cases[@]}"; do
    printf '%-14s | %7.2f%% | %7.2f%%\n' "$c" "$(median ${result[$c,program]})" "$(median ${result[$c,display]})"
done
echo "(goal: the snow adds under 1 % of one core)   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

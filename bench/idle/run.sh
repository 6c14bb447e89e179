#!/usr/bin/env bash
# The program at rest: the real executable on the start page with the snow falling and the
# lights on, the page clicked so that it has the focus, then the same with the window covered
# whole by another one (an xmessage as big as the screen). For each: the processor use of the
# program's whole process tree and of the display server over IDLE seconds, and, with THREADS=1,
# where it goes: every thread of the tree with its processor time and its wake-ups (context
# switches) over the same time, busiest first.
# Usage: bench/idle/run.sh [RUNS]   (default 3, medians reported; BUILD_DIR, IDLE (30),
# CLICK (where the page is clicked, default "512 600"), THREADS (1 to list the threads))
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-3}
idle=${IDLE:-30}
read -ra click <<<"${CLICK:-512 600}"
hz=$(getconf CLK_TCK)

start_display
start_server
display_pid=${cleanup_pids[0]}
# The program's upgrade reminder in November and December is answered with Return.
python3 "$bench_dir/startup/windowwatch.py" >"$work/windows" 2>"$work/windowwatch.err" &
cleanup_pids+=($!)
wait_for_line "$work/windows" '^ready' 10 || { cat "$work/windowwatch.err" >&2; exit 1; }

# Every thread of a process tree: "PID/TID name ticks switches" per line.
thread_sample() {
    local p t
    for p in $(process_tree "$1"); do
        for t in /proc/"$p"/task/*; do
            [[ -r $t/stat ]] || continue
            awk -v id="$p/${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" '
                FNR == NR { sub(/.*\) /, ""); ticks = $12 + $13; next }
                /^(voluntary|nonvoluntary)_ctxt_switches:/ { switches += $2 }
                END { gsub(/ /, "_", name); print id, name, ticks, switches }' "$t/stat" "$t/status" 2>/dev/null || true
        done
    done
}

# measure: program and display (% of one core over IDLE s); the threads' list with THREADS=1.
measure() {
    local p0 d0 p1 d1
    [[ ${THREADS:-} != 1 ]] || thread_sample "$pid" | sort >"$work/threads0"
    p0=$(tree_cpu "$pid") d0=$(tree_cpu "$display_pid")
    sleep "$idle"
    p1=$(tree_cpu "$pid") d1=$(tree_cpu "$display_pid")
    read -r program display < <(awk -v p="$((p1 - p0))" -v d="$((d1 - d0))" -v hz="$hz" -v s="$idle" \
        'BEGIN { printf "%.2f %.2f\n", 100 * p / hz / s, 100 * d / hz / s }')
    if [[ ${THREADS:-} == 1 ]]; then
        thread_sample "$pid" | sort >"$work/threads1"
        echo "  threads over $idle s (process/thread name: ms of CPU, wake-ups per second):"
        join "$work/threads0" "$work/threads1" | awk -v hz="$hz" -v s="$idle" '
            { ms = 1000 * ($6 - $3) / hz; w = ($7 - $4) / s; if (ms > 0 || w > 0.05) printf "    %-14s %-18s %7.0f ms %7.2f /s\n", $1, $2, ms, w }' |
            sort -k4,4nr -k3,3nr | head -n 15
    fi
}

declare -A result
echo "At rest on the start page, $runs runs, $idle s each, display $DISPLAY ${SCREEN:-1024x768x24}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(% of one core: the program's whole process tree, and Xvfb)"
for ((run = 1; run <= runs; ++run)); do
    fresh_home
    drain_server
    launch "$bin/evergleam"
    word=
    while read -r -t 60 -u "${SERVER[0]}" word _; do
        [[ $word != loaded ]] || break
    done
    [[ $word == loaded ]] || { echo "no page load within 60 s" >&2; tail -n 5 "$home/log" >&2; exit 1; }
    sleep 3
    xdotool mousemove "${click[@]}" click 1
    sleep 2
    measure
    result[focused]+="$program " result[focused,x]+="$display "
    line="focused $program% (Xvfb $display%)"
    geometry=${SCREEN:-1024x768x24}
    xmessage -geometry "${geometry%x*}+0+0" covered &
    cover=$!
    sleep 2
    measure
    result[covered]+="$program " result[covered,x]+="$display "
    line+="  covered $program% (Xvfb $display%)"
    kill "$cover"
    wait "$cover" 2>/dev/null || true
    stop_tree "$pid"
    echo "run $run (load $(cut -d' ' -f1 /proc/loadavg)): $line"
done
echo
printf 'median: focused %s%% (Xvfb %s%%), covered %s%% (Xvfb %s%%)\n' "$(median ${result[focused]})" \
    "$(median ${result[focused,x]})" "$(median ${result[covered]})" "$(median ${result[covered,x]})"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

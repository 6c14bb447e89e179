#!/usr/bin/env bash
# Start-up time: from process start until the start page is asked of the loopback server, and
# until its onload handler reaches it, for the program and for bench_minimal_browser, on one Xvfb
# display with fresh user folders each run. Usage: bench/startup/run.sh [RUNS]   (default 7;
# BUILD_DIR, WARMUP, TIMEOUT, PROGRAMS, CARDS, MUSIC=off to start the program with its music
# switched off; a first start has it on; SCREEN for the Xvfb screen and QT_SCALE_FACTOR for a
# density, both taken by every program alike: SCREEN=1920x1200x24 QT_SCALE_FACTOR=2 for a
# double-density screen; QT_QUICK_BACKEND=software draws every program's views with Qt Quick's
# software renderer, as the program chooses by itself where OpenGL runs on the processor;
# SCREEN_READER=orca runs every program with Orca listening, on an accessibility bus of its own)
#
# In November and December the program first shows its upgrade reminder. windowwatch.py
# answers it with Return the moment it is mapped; the time it was on screen is subtracted.
# "evergleam-july" is the same wiring with a July clock (bench_memory_shell 1), as a check;
# "evergleam-cards" is the program starting with CARDS cards (default 100) in its sites file;
# "evergleam-restore" is the program after an unexpected end, bringing back RESTORE windows
# (default 20) of 20 bulbs each, the last current on the page (bench/history/restorestate.py).
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-7}
warmup=${WARMUP:-1}
timeout=${TIMEOUT:-60}
read -ra programs <<<"${PROGRAMS:-minimal evergleam evergleam-july}"
cards=${CARDS:-100}
"$bin/bench_cards" write "$work/sites.evg" "$cards"

start_display
[[ ${SCREEN_READER:-} == orca ]] && start_screen_reader
start_server
# Written once, outside the timed runs.
python3 "$bench_dir/history/restorestate.py" "$page" "${RESTORE:-20}" >"$work/windows.json"
# Its stderr is kept aside: on an interrupt it would only say that the display went first.
python3 "$bench_dir/startup/windowwatch.py" >"$work/windows" 2>"$work/windowwatch.err" &
cleanup_pids+=($!)
wait_for_line "$work/windows" '^ready' 10 || { cat "$work/windowwatch.err" >&2; exit 1; }

# run_once NAME: sets loaded (seconds from start to page load, "" on time-out), shown (to the
# main window being mapped), reminder (seconds the reminder was on screen) and elsewhere (CPU
# seconds used meanwhile by anything but the program, the display and the benchmark's helpers:
# the machine was not quiet).
run_once() {
    local t0 busy helpers word stamp
    fresh_home
    if [[ ${MUSIC:-on} == off ]]; then
        printf '[Music]\nPlaying=0\n' >"$home/config/Quillfern Software Evergleam Browser.ini"
    fi
    warm_page_cache
    drain_server # whatever a previous run still reported is stale
    helpers=$(tree_cpu "${cleanup_pids[@]}")
    busy=$(cpu_busy)
    t0=$EPOCHREALTIME
    case $1 in
        minimal) launch "$bin/bench_minimal_browser" "$page" ;;
        evergleam) launch "$bin/evergleam" ;;
        evergleam-cards)
            mkdir -p "$home/data/evergleam"
            cp "$work/sites.evg" "$home/data/evergleam/"
            launch "$bin/evergleam" ;;
        evergleam-july) launch "$bin/bench_memory_shell" 1 0 ;;
        evergleam-restore)
            mkdir -p "$home/data/evergleam"
            cp "$work/windows.json" "$home/data/evergleam/"
            launch "$bin/evergleam" ;;
    esac
    loaded= requested= shown= reminder= elsewhere=
    # The page's request comes first, then its onload's.
    while read -r -t "$timeout" -u "${SERVER[0]}" word stamp && [[ $word == requested ]]; do
        [[ -n $requested ]] || requested=$stamp
    done
    if [[ ${word:-} == loaded && -n $requested ]]; then
        elsewhere=$(($(cpu_busy) - busy - $(tree_cpu "$pid") - $(tree_cpu "${cleanup_pids[@]}") + helpers))
        elsewhere=$(awk -v t="$elsewhere" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }')
        note_mapped_files "$pid"
        read -r loaded requested shown reminder < <(awk -v t0="$t0" -v end="$stamp" -v asked="$requested" '
            $2 < t0 || $2 > end { next }
            $1 == "window" && !shown { shown = $2 - t0 }
            $1 == "reminder" && $2 < asked { before += $4 - $2 }
            $1 == "reminder" { reminder += $4 - $2 }
            END { printf "%.3f %.3f %.3f %.3f\n", end - t0, asked - t0 - before, shown, reminder }' "$work/windows")
    else
        echo "  $1: no page load within $timeout s; its output:" >&2
        tail -n 5 "$home/log" >&2
    fi
    stop_tree "$pid"
}

declare -A times requests windows last lastrequest rounds requestrounds
echo "Start-up to page load, $runs runs (after $warmup warm-up), music ${MUSIC:-on}, display $DISPLAY ${SCREEN:-1024x768x24} at scale ${QT_SCALE_FACTOR:-1}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(seconds: window = main window mapped, request = the page asked of the server, loaded = onload reported to it)"
for ((run = 1 - warmup; run <= runs; ++run)); do
    line=
    for ((j = 0; j < ${#programs[@]}; ++j)); do
        name=${programs[(run + j + ${#programs[@]}) % ${#programs[@]}]}
        run_once "$name"
        [[ -n $loaded ]] || { line+="  $name failed"; continue; }
        if [[ $reminder != 0.000 ]]; then
            # The reminder comes before the main window, so both figures lose its time.
            loaded=$(awk -v a="$loaded" -v b="$reminder" 'BEGIN { printf "%.3f", a - b }')
            shown=$(awk -v a="$shown" -v b="$reminder" 'BEGIN { printf "%.3f", a - b }')
            line+="  $name window $shown request $requested loaded $loaded (reminder $reminder subtracted)"
        else
            line+="  $name window $shown request $requested loaded $loaded"
        fi
        [[ $elsewhere < 0.20 ]] || line+=" [$elsewhere s CPU elsewhere]"
        if ((run >= 1)); then
            times[$name]+="$loaded " windows[$name]+="$shown " last[$name]=$loaded
            requests[$name]+="$requested " lastrequest[$name]=$requested
        fi
    done
    # The ratio within one round, where the programs ran a few seconds apart.
    for name in "${programs[@]}"; do
        if ((run >= 1)) && [[ $name != minimal && -n ${last[minimal]:-} && -n ${last[$name]:-} ]]; then
            rounds[$name]+=" $(awk -v e="${last[$name]}" -v m="${last[minimal]}" 'BEGIN { printf "%.3f", e / m }')"
            requestrounds[$name]+=" $(awk -v e="${lastrequest[$name]}" -v m="${lastrequest[minimal]}" 'BEGIN { printf "%.3f", e / m }')"
        fi
    done
    last=() lastrequest=()
    ((run >= 1)) && echo "run $run:$line" || echo "warm-up:$line"
done

echo
for name in "${programs[@]}"; do
    printf '%-16s median window %s s, request %s s, loaded %s s\n' "$name" "$(median ${windows[$name]:-})" \
        "$(median ${requests[$name]:-})" "$(median ${times[$name]:-})"
done
m=$(median ${times[minimal]:-})
for name in "${programs[@]}"; do
    [[ $name != minimal ]] || continue
    # The goal holds for the program as people start it, with or without cards.
    awk -v m="$m" -v e="$(median ${times[$name]:-})" -v n="$name" 'BEGIN {
        if (m <= 0 || e <= 0) exit
        printf "loaded ratio %s/minimal %.3f%s\n", n, e / m, n == "evergleam-july" ? "" : "   (goal: at most 1.15)" }'
    awk -v m="$(median ${requests[minimal]:-})" -v e="$(median ${requests[$name]:-})" -v n="$name" 'BEGIN {
        if (m <= 0 || e <= 0) exit
        printf "request ratio %s/minimal %.3f\n", n, e / m }'
    [[ -z ${rounds[$name]:-} ]] || echo "per-round ratios $name/minimal:${rounds[$name]}, median $(median ${rounds[$name]})"
    [[ -z ${requestrounds[$name]:-} ]] ||
        echo "per-round request ratios $name/minimal:${requestrounds[$name]}, median $(median ${requestrounds[$name]})"
done
# Bringing windows back against a plain start of the same program.
awk -v p="$(median ${times[evergleam]:-})" -v r="$(median ${times[evergleam-restore]:-})" 'BEGIN {
    if (p > 0 && r > 0) printf "loaded ratio evergleam-restore/evergleam %.3f   (goal: at most 1.10)\n", r / p }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# The program beside the browsers a Debian user would pick instead, on one Xvfb display, the same
# loopback page, fresh profiles every run, the browsers taking turns run by run. Per run and
# browser: the cold start to the page's request and its onload request; the whole process tree's
# processor use over IDLE seconds at rest on the page, focused by a click; its PSS without
# file-backed pages (Pss - Pss_File of smaps_rollup) with that one page; the time from a second
# start of the command with another address (a link from another program) to that page's
# request and onload request; its PSS with 20 pages, SETTLE20 seconds after the last. The program
# runs once more per round with SleepAfterSeconds=20 ("evergleam-asleep") for the 20 pages.
# Installs nothing: a browser that is not installed is skipped.
# Usage: bench/peers/run.sh [RUNS]   (default 5, medians reported; BUILD_DIR, BROWSERS (default
# "evergleam evergleam-asleep falkon epiphany qutebrowser chromium"), IDLE (30), SETTLE20 (60),
# TIMEOUT (seconds per page, 60), CLICK (where the page is clicked, default "512 600")); two
# more variants of the program can be named in BROWSERS: evergleam-full (the program itself
# started, without the launcher) and evergleam-per-site (--process-per-site))
set -euo pipefail
source "$(dirname "$0")/../common/lib.sh"

runs=${1:-5}
idle=${IDLE:-30}
settle20=${SETTLE20:-60}
timeout=${TIMEOUT:-60}
read -ra click <<<"${CLICK:-512 600}"
hz=$(getconf CLK_TCK)

browsers=()
for name in ${BROWSERS:-evergleam evergleam-asleep falkon epiphany qutebrowser chromium}; do
    if [[ $name == evergleam* ]] || command -v "$name" >/dev/null; then
        browsers+=("$name")
    else
        echo "$name is not installed: skipped"
    fi
done

start_display
start_server
# Epiphany finds its running self over the session bus.
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/dbus.pid")
cleanup_pids+=("$(cat "$work/dbus.pid")")
python3 "$bench_dir/startup/windowwatch.py" >"$work/windows" 2>"$work/windowwatch.err" &
cleanup_pids+=($!)
wait_for_line "$work/windows" '^ready' 10 || { cat "$work/windowwatch.err" >&2; exit 1; }

sandbox=()
[[ $(id -u) != 0 ]] || sandbox=(--no-sandbox)

# command BROWSER: the command line that starts the browser, or hands it an address when it runs,
# on the run's own profile; the address follows.
command_of() {
    case $1 in
        evergleam | evergleam-asleep) cmd=("$bin/evergleam-launcher") ;;
        # The program started and handed links the way it was before its launcher.
        evergleam-full) cmd=("$bin/evergleam") ;;
        # Windows of one site sharing a renderer process.
        evergleam-per-site) cmd=(env QTWEBENGINE_CHROMIUM_FLAGS=--process-per-site "$bin/evergleam-launcher") ;;
        falkon) cmd=(falkon) ;;
        epiphany) cmd=(epiphany) ;;
        qutebrowser) cmd=(qutebrowser --basedir "$home/qutebrowser") ;;
        chromium) cmd=(chromium --user-data-dir="$home/chromium" --no-first-run --no-default-browser-check
                       --password-store=basic "${sandbox[@]}") ;;
    esac
}

# wait_page T0: the seconds from T0 to the page's request and to its onload request, in request
# and loaded; both empty after TIMEOUT.
wait_page() {
    local word stamp
    requested= loaded=
    while read -r -t "$timeout" -u "${SERVER[0]}" word stamp; do
        if [[ $word == requested && -z $requested ]]; then
            requested=$(awk -v a="$stamp" -v b="$1" 'BEGIN { printf "%.3f", a - b }')
        elif [[ $word == loaded && -n $requested ]]; then
            loaded=$(awk -v a="$stamp" -v b="$1" 'BEGIN { printf "%.3f", a - b }')
            return 0
        fi
    done
    requested= loaded=
    return 1
}

# PSS of the tree without file-backed pages, MiB.
tree_pss() {
    local p
    for p in $(process_tree "$1"); do
        cat "/proc/$p/smaps_rollup" 2>/dev/null || true
    done | awk '$1 == "Pss:" { t += $2 } $1 == "Pss_File:" { t -= $2 } END { printf "%.1f\n", t / 1024 }'
}

# One run of a browser; appends its figures to the result arrays.
run_once() {
    local name=$1 t0 c0 c1 n h v handers=()
    fresh_home
    if [[ $name == evergleam-asleep ]]; then
        printf '[Windows]\nSleepAfterSeconds=20\n' >"$home/config/Quillfern Software Evergleam Browser.ini"
    fi
    command_of "$name"
    warm_page_cache
    drain_server
    t0=$EPOCHREALTIME
    launch "${cmd[@]}" "$page"
    if ! wait_page "$t0"; then
        echo "  $name: no page load within $timeout s; its output:" >&2
        tail -n 5 "$home/log" >&2
        stop_tree "$pid"
        return
    fi
    note_mapped_files "$pid"
    line+="  $name start $requested/$loaded s"
    result[$name,start]+="$loaded "
    if [[ $name != evergleam-asleep ]]; then
        sleep 3
        xdotool mousemove "${click[@]}" click 1
        sleep 2
        c0=$(tree_cpu "$pid")
        sleep "$idle"
        c1=$(tree_cpu "$pid")
        v=$(awk -v t="$((c1 - c0))" -v hz="$hz" -v s="$idle" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
        result[$name,idle]+="$v "
        line+=" idle $v%"
        v=$(tree_pss "$pid")
        result[$name,pss1]+="$v "
        line+=" 1 page $v MiB"
    fi
    for ((n = 2; n <= 20; ++n)); do
        drain_server
        t0=$EPOCHREALTIME
        XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
            XDG_RUNTIME_DIR=$home/runtime "${cmd[@]}" "$page?n=$n" >>"$home/handover.log" 2>&1 &
        handers+=($!)
        if ! wait_page "$t0"; then
            echo "  $name: page $n never came" >&2
            break
        fi
        if ((n == 2)); then
            result[$name,handover]+="$requested " result[$name,handoverloaded]+="$loaded "
            line+=" link $requested/$loaded s"
        fi
    done
    if ((n > 20)); then
        sleep "$settle20"
        v=$(tree_pss "$pid")
        result[$name,pss20]+="$v "
        line+=" 20 pages $v MiB"
    fi
    # A second start that did not find the first and stayed goes too.
    stop_tree "$pid"
    for h in "${handers[@]}"; do
        stop_tree "$h" 2>/dev/null || true
    done
}

declare -A result
echo "Peers, $runs runs each, display $DISPLAY ${SCREEN:-1024x768x24}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(start and link: seconds to the page's request / to its onload request; idle: % of one core over $idle s)"
for ((run = 1; run <= runs; ++run)); do
    line=
    for ((j = 0; j < ${#browsers[@]}; ++j)); do
        run_once "${browsers[(run + j) % ${#browsers[@]}]}"
    done
    echo "run $run (load $(cut -d' ' -f1 /proc/loadavg)):$line"
done

figures=(start pss1 pss20 handover handoverloaded idle)
declare -A label=([start]="cold start to onload request, s" [pss1]="PSS, 1 page, no file pages, MiB"
    [pss20]="PSS, 20 pages after ${settle20} s, MiB" [handover]="link to the page's request, s"
    [handoverloaded]="link to the onload request, s" [idle]="idle CPU, 1 page, % of a core")
echo
printf '%-36s' figure
printf ' | %12s' "${browsers[@]}"
printf ' | %-12s | %s\n' "best peer" ratio
for f in "${figures[@]}"; do
    printf '%-36s' "${label[$f]}"
    best= bestname=
    for b in "${browsers[@]}"; do
        m=$(median ${result[$b,$f]:-})
        printf ' | %12s' "$m"
        if [[ $b != evergleam* && $m != - ]] && { [[ -z $best ]] || awk -v a="$m" -v b="$best" 'BEGIN { exit !(a < b) }'; }; then
            best=$m bestname=$b
        fi
    done
    e=$(median ${result[evergleam,$f]:-})
    [[ $f != pss20 ]] || e="$e / $(median ${result[evergleam-asleep,$f]:-})"
    if [[ -n $best ]]; then
        printf ' | %-12s | %s\n' "$bestname $best" "$(for v in ${e//\//}; do
            awk -v a="$v" -v b="$best" 'BEGIN { if (a == "-" || b <= 0) printf "- "; else printf "%.2f ", a / b }'; done)"
    else
        printf ' | %-12s | -\n' -
    fi
done
echo "(pss20 ratio: awake / asleep after SleepAfterSeconds=20)   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

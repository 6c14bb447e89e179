# Shared by the benchmark drivers (sourced, bash): one Xvfb display, the loopback page server,
# fresh per-run user folders, and stopping a program with all its engine processes.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$(dirname "$bench_dir")/build}
page_path=/products/evergleambrowser/startup-10.htm

# Chromium refuses its sandbox as root.
if [[ $(id -u) == 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/evergleam-bench.XXXXXX")
cleanup_pids=()
pid=
cleanup() {
    [[ -z $pid ]] || stop_tree "$pid"
    kill "${cleanup_pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for_line FILE PATTERN SECONDS: true once a line of FILE matches PATTERN.
wait_for_line() {
    local deadline=$((SECONDS + $3))
    until grep -q "$2" "$1" 2>/dev/null; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# Starts Xvfb on a free display (1024x768x24) and exports DISPLAY.
start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    cleanup_pids+=($!)
    wait_for_line "$work/display" . 10 || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
}

# Starts the page server on 127.0.0.1 as a coprocess: ${SERVER[0]} reads its "loaded" lines.
# Sets site (scheme and host) and page (the benchmark page's URL).
start_server() {
    coproc SERVER { exec python3 "$bench_dir/common/pageserver.py"; }
    cleanup_pids+=($SERVER_PID)
    local port
    read -r -t 10 -u "${SERVER[0]}" port || { echo "the page server did not start" >&2; exit 1; }
    site=http://127.0.0.1:$port
    page=$site$page_path
    export EVERGLEAM_MAKER_SITE=$site
}

# Empty user folders for one run; sets home.
fresh_home() {
    home=$(mktemp -d "$work/run.XXXXXX")
    mkdir -p "$home/data" "$home/config" "$home/cache"
}

# Runs a command in the background with the user folders of home; sets pid.
launch() {
    XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache "$@" >"$home/log" 2>&1 &
    pid=$!
}

# A process and all its descendants.
process_tree() {
    local child
    echo "$1"
    for child in $(ps -o pid= --ppid "$1"); do
        process_tree "$child"
    done
}

# Stops a launched program and every engine process under it, waits until all are gone and
# removes the run's user folders.
stop_tree() {
    local pids alive=
    pids=$(process_tree "$1" | paste -sd,)
    kill ${pids//,/ } 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    for _ in {1..50}; do
        alive=$(ps -o pid=,stat= -p "$pids" | awk '$2 !~ /^Z/ { print $1 }')
        [[ -z $alive ]] && break
        sleep 0.1
    done
    [[ -z $alive ]] || kill -9 $alive 2>/dev/null || true
    pid=
    rm -rf "$home"
}

# median NUMBER...: the median, or "-" without numbers.
median() {
    (($#)) || { echo -; return; }
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

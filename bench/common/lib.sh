# Shared by the benchmark drivers (sourced, bash): copies of the programs, one Xvfb display, the
# loopback page server, fresh per-run user folders, CPU and page-cache bookkeeping, and stopping
# a program with all its engine processes.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$(dirname "$bench_dir")/build}
page_path=/products/evergleambrowser/startup-10.htm

# Chromium refuses its sandbox as root.
if [[ $(id -u) == 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/evergleam-bench.XXXXXX")
touch "$work/mapped"
cleanup_pids=()
pid=
cleanup() {
    local i
    [[ -z $pid ]] || stop_tree "$pid"
    # Orca answers SIGTERM by waiting on its helpers, and the cleanup would wait on it; it keeps
    # nothing of the benchmark's.
    [[ -z ${screen_reader_pid:-} ]] || kill -KILL "$screen_reader_pid" 2>/dev/null || true
    # Last started first: the display goes after its clients.
    for ((i = ${#cleanup_pids[@]} - 1; i >= 0; --i)); do
        kill "${cleanup_pids[i]}" 2>/dev/null || true
        wait "${cleanup_pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Copies of the built programs, so that a rebuild while the benchmark runs changes nothing.
bin=$work/bin
mkdir -p "$bin"
for program in src/evergleam src/evergleam-launcher bench/bench_minimal_browser bench/bench_memory_minimal bench/bench_memory_shell \
               bench/bench_lights bench/bench_cards bench/bench_snow_shell; do
    cp "$build_dir/$program" "$bin/" || { echo "build the tree first (cmake --build $build_dir)" >&2; exit 1; }
done
# The songs go beside the program, as in the build tree, so that music on means songs to play.
cp -r "$build_dir/src/Music" "$bin/"

# wait_for_line FILE PATTERN SECONDS: true once a line of FILE matches PATTERN.
wait_for_line() {
    local deadline=$((SECONDS + $3))
    until grep -q "$2" "$1" 2>/dev/null; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# Starts Xvfb on a free display (SCREEN, default 1024x768x24) and exports DISPLAY.
start_display() {
    Xvfb -displayfd 3 -screen 0 "${SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    cleanup_pids+=($!)
    wait_for_line "$work/display" . 10 || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
}

# Starts the page server on 127.0.0.1 as a coprocess: ${SERVER[0]} reads its "loaded" lines.
# Serves the folder SITE_DIR when given, common/site otherwise. Sets site (scheme and host) and
# page (the benchmark page's URL).
# A session bus with the desktop's accessibility bus, and Orca listening on it with settings of
# its own, as on a desktop where a screen reader runs.
start_screen_reader() {
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/dbus.pid")
    cleanup_pids+=("$(cat "$work/dbus.pid")")
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
    cleanup_pids+=($!)
    mkdir -p "$work/orca"
    # Orca writes its log through a buffer; the line waited for is wanted as it is written.
    printf 'import orca.debug\nif orca.debug.debugFile:\n    orca.debug.debugFile.reconfigure(line_buffering=True)\n' \
        >"$work/orca/orca-customizations.py"
    orca --user-prefs "$work/orca" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
    screen_reader_pid=$!
    cleanup_pids+=($!)
    wait_for_line "$work/orca.log" 'Startup complete' 60 || { echo "Orca did not start" >&2; exit 1; }
}

start_server() {
    coproc SERVER { exec python3 "$bench_dir/common/pageserver.py" ${SITE_DIR:+"$SITE_DIR"}; }
    cleanup_pids+=($SERVER_PID)
    local port
    read -r -t 10 -u "${SERVER[0]}" port || { echo "the page server did not start" >&2; exit 1; }
    site=http://127.0.0.1:$port
    page=$site$page_path
    export EVERGLEAM_MAKER_SITE=$site
}

# Reads away the server's "loaded" lines reported so far.
drain_server() {
    while read -r -t 0 -u "${SERVER[0]}"; do
        read -r -u "${SERVER[0]}"
    done
}

# Empty user folders for one run; sets home.
fresh_home() {
    home=$(mktemp -d "$work/run.XXXXXX")
    mkdir -p "$home/data" "$home/config" "$home/cache"
    mkdir -m 700 "$home/runtime"
}

# Runs a command in the background with the user folders of home; sets pid.
launch() {
    XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime \
        "$@" >"$home/log" 2>&1 &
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

# CPU time spent on all processors so far, in clock ticks (idle and I/O wait left out).
cpu_busy() {
    awk '$1 == "cpu" { print $2 + $3 + $4 + $7 + $8 + $9; exit }' /proc/stat
}

# CPU time running processes and all their descendants have used so far, in clock ticks.
tree_cpu() {
    local root p
    for p in $(for root; do process_tree "$root"; done); do
        cat "/proc/$p/stat" 2>/dev/null || true
    done | awk '{ sub(/.*\) /, ""); t += $12 + $13 + $14 + $15 } END { print t + 0 }'
}

# Notes the files a running program and its engine processes have mapped (libraries, engine
# resources, fonts), apart from the files in the run's user folders.
note_mapped_files() {
    local p
    for p in $(process_tree "$1"); do
        awk '$6 ~ /^\// { print $6 }' "/proc/$p/maps" 2>/dev/null || true
    done | { grep -Ev "^($work/run\.|/dev/|/memfd:|/SYSV)" || true; } | sort -u - "$work/mapped" -o "$work/mapped"
}

# Reads the files noted so far, so that a run does not depend on what the kernel has evicted
# from the page cache since the last one.
warm_page_cache() {
    xargs -r -d '\n' cat -- <"$work/mapped" >/dev/null 2>&1 || true
}

# Stops a launched program and every engine process under it, waits until all are gone and
# removes the run's user folders.
stop_tree() {
    local pids alive=
    pids=$(process_tree "$1" | paste -sd,)
    kill ${pids//,/ } 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    for _ in {1..50}; do
        alive=$( (ps -o pid=,stat= -p "$pids" || true) | awk '$2 !~ /^Z/ { print $1 }')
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
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

#!/usr/bin/env bash
# What the real window costs while it waits: starts the program under a
# virtual X server in a fresh folder, brings it to a state where it waits
# for the user, and prints over 10 seconds of waiting the share of a core
# it used, its resident memory, its threads, how often it woke up, and
# whether a GL driver is loaded. Also the time from start to the first
# picture of the game. A measurement for people, not a test: it always ends
# with status 0 once it could measure.
#
# The states: the command prompt; the position editor (F4); the level
# question (F3); the prompt after a wrong entry's error signal (XX Enter).
# Then, where python3 is at hand, how long a key typed at the prompt takes
# to show in the window (tools/window_key_latency.py).
#
# Usage: tools/window_bench.sh [TARNOLIS_BINARY] [SECONDS]
# With TARNOLIS_BENCH_SHOTS=DIR the window of each state is saved there.
set -u
source=$(cd "$(dirname "$0")/.." && pwd)
binary=$(readlink -f "${1:-$source/build/tarnolis}")
span=${2:-10}
[ -x "$binary" ] || { echo "no program at $binary (build it first)"; exit 1; }
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (apt-get install xvfb xdotool imagemagick)"; exit 1; }
done

work=$(mktemp -d /tmp/tarnolis-bench-XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Step 1. A virtual screen on a display number of its own.
source "$source/tools/start_xvfb.sh"
start_xvfb "$work" 1600x1200x24 || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }

now_ms() { date +%s%3N; }

# cpu_ns(pid) is the CPU time of all the program's threads in nanoseconds.
cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$t" 2>/dev/null && total=$((total + run))
    done
    echo "$total"
}

# switches(pid) counts the context switches of all its threads: each one a
# wake-up (or a preemption) of the program.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# start_program() runs the program in a fresh folder and sets window_id and
# first_picture_ms (start until the window shows more than a blank screen).
start_program() {
    folder=$(mktemp -d "$work/run-XXXX")
    local started
    started=$(now_ms)
    (cd "$folder" && exec "$binary" >"$work/program.out" 2>"$work/program.err") &
    program_pid=$!
    window_id=""
    first_picture_ms=""
    for _ in $(seq 600); do
        kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.err"; echo "the program ended"; exit 1; }
        [ -n "$window_id" ] || window_id=$(xdotool search --name '^tarnolis$' 2>/dev/null | head -n1)
        if [ -n "$window_id" ] && import -window "$window_id" "$work/first.png" 2>/dev/null; then
            colours=$(convert "$work/first.png" -format %k info: 2>/dev/null)
            if [ "${colours:-0}" -ge 4 ]; then
                first_picture_ms=$(($(now_ms) - started))
                break
            fi
        fi
        sleep 0.02
    done
    [ -n "$first_picture_ms" ] || { echo "the window never showed the game"; exit 1; }
    xdotool mousemove --window "$window_id" 640 480
}

stop_program() {
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
}

# keys(KEY...) presses keys in the window.
keys() { xdotool mousemove --window "$window_id" 640 480 key --delay 60 "$@"; }

# measure(name) prints the figures of the next $span seconds.
measure() {
    local name=$1 cpu0 sw0 t0 cpu1 sw1 t1 rss threads gl
    cpu0=$(cpu_ns "$program_pid"); sw0=$(switches "$program_pid"); t0=$(now_ms)
    sleep "$span"
    cpu1=$(cpu_ns "$program_pid"); sw1=$(switches "$program_pid"); t1=$(now_ms)
    [ -n "${TARNOLIS_BENCH_SHOTS:-}" ] && mkdir -p "$TARNOLIS_BENCH_SHOTS" &&
        import -window "$window_id" "$TARNOLIS_BENCH_SHOTS/${name// /_}.png"
    rss=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$program_pid"/status)
    threads=$(awk '/^Threads/ { print $2 }' /proc/"$program_pid"/status)
    if grep -qiE 'libGLX|libGL\.|swrast|llvmpipe|_dri\.so|libEGL' /proc/"$program_pid"/maps; then gl=yes; else gl=no; fi
    awk -v n="$name" -v c=$((cpu1 - cpu0)) -v s=$((sw1 - sw0)) -v ms=$((t1 - t0)) -v r="$rss" -v th="$threads" \
        -v gl="$gl" -v first="$first_picture_ms" 'BEGIN {
            printf "%-14s cpu %5.2f%%  rss %6.1f MB  threads %3d  wake-ups %6.1f/s  gl %-3s  first picture %5d ms\n",
                n, c / (ms * 1e6) * 100, r, th, s / (ms / 1000), gl, first }'
}

echo "program: $binary"
echo "targets: cpu <= 0.5%, rss <= 40 MB, threads <= 4 (over ${span} s of waiting)"

# Step 2. Each state in a program of its own.
start_program; sleep 2; measure "prompt"; stop_program
start_program; sleep 1; keys F4; sleep 2; measure "editor"; stop_program
start_program; sleep 1; keys F3; sleep 2; measure "level question"; stop_program
start_program; sleep 1; keys x x Return; sleep 8; measure "after signal"; stop_program

# Step 3. From a key press at the prompt to its picture (target: 20 ms).
if command -v python3 >/dev/null 2>&1; then
    start_program; sleep 2
    width=$(xdotool getwindowgeometry "$window_id" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    python3 "$source/tools/window_key_latency.py" "$window_id" $((width / 640))
    stop_program
fi
exit 0

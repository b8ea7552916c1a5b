# Sourced by the window tests and tools/window_bench.sh.
#
# start_xvfb WORK SIZE [XVFB_OPTION...] starts a virtual X server with one
# screen of SIZE (e.g. 1600x1200x24) on a display number it chooses itself,
# so that parallel runs never collide; its output goes to WORK/xvfb.log.
# It sets xvfb_pid and exports DISPLAY, and returns 1 when the server did
# not start within ten seconds.
start_xvfb() {
    local work=$1 size=$2
    shift 2
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
}

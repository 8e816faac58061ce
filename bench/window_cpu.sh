#!/usr/bin/env bash
# The real window's cost: the game plays a walking script in a 1600 x 900
# window under Xvfb (Mesa's software renderer draws it, as on any machine
# without a GPU driver), pinned to one core, at its 60 frames a second, and
# this prints the CPU time the game's process used a frame, from its own
# accounting (user and system time, as wait4 reports them). A short run is
# taken from a long one, so that start-up and shutdown drop out.
#
#   bench/window_cpu.sh [GAME] [CORE] [FRAMES] [SCREEN]
#
# GAME defaults to build/raycaster, CORE to 3, FRAMES to 600. With a SCREEN
# other than 1600x900 (say 1920x1080) the screen is that size, the game runs
# with [view] resolution = "window", its window is resized to fill the screen,
# and the CPU time is read from /proc over a stretch of frames once the view
# has the window's pixels. A benchmark, not a test: it prints figures and
# checks nothing but that the game ran.
set -euo pipefail

game="${1:-build/raycaster}"
core="${2:-3}"
frames="${3:-600}"
screen="${4:-1600x900}"
short=60

fail() {
    echo "window_cpu: $*" >&2
    exit 1
}

[ -x "$game" ] || fail "$game: not a program (build it first)"
command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/setup installs it)"
[ -f assets/missing.png ] || fail "assets/missing.png: run from the repository root"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb takes a display number no other X server holds and writes it once it
# accepts connections, so that runs side by side never pick the same one.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
display=""
for _ in $(seq 200); do
    display="$(head -n 1 "$work/display")"
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$display" ] || fail "Xvfb did not start"

# Walking and turning about the start room: the view changes every frame.
script() {
    local keys=("W" "W A" "W" "W D" "S" "A" "W LEFT_ALT" "D")
    echo "pose 3.5 6.5 0 0 -0.66"
    for ((i = 0; i < $1; ++i)); do echo "frame 0.016666668 ${keys[$(((i / 15) % 8))]}"; done
}

# CPU seconds (user + system) of one run of n frames.
cpu_of_run() {
    script "$1" >"$work/walk.script"
    DISPLAY=":$display" /usr/bin/time -f "%U %S" -o "$work/time" \
        taskset -c "$core" "$game" --play "$work/walk.script" >"$work/out" 2>"$work/err" ||
        fail "the game failed: $(tail -n 3 "$work/err")"
    awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
}

# The window made the screen's size, with the view at its pixels: the CPU
# ticks of the game's process over a stretch of seconds at 60 frames a second.
sized_run() {
    command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"
    local w="${screen%x*}" h="${screen#*x}" pid id="" t0 t1 seconds=5
    printf '[view]\nresolution = "window"\n' >"$work/window.toml"
    script $((60 * (seconds + 8))) >"$work/walk.script"
    DISPLAY=":$display" taskset -c "$core" "$game" --settings "$work/window.toml" --play "$work/walk.script" \
        >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 300); do
        id="$(DISPLAY=":$display" xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "the game opened no window"
    DISPLAY=":$display" xdotool windowsize "$id" "$w" "$h"
    sleep 2
    ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    t0="$(ticks)"
    sleep "$seconds"
    t1="$(ticks)"
    wait "$pid" || fail "the game failed: $(tail -n 3 "$work/err")"
    awk -v a="$t0" -v b="$t1" -v s="$seconds" -v hz="$(getconf CLK_TCK)" -v core="$core" -v size="$screen" 'BEGIN {
        printf "window at %s (resolution = \"window\"), %d s at 60 fps on core %d: %.2f ms CPU a frame\n",
               size, s, core, 1000 * (b - a) / hz / (60 * s)
    }'
}
if [ "$screen" != 1600x900 ]; then
    sized_run
    exit 0
fi

long_cpu="$(cpu_of_run "$frames")"
short_cpu="$(cpu_of_run "$short")"
awk -v l="$long_cpu" -v s="$short_cpu" -v n="$frames" -v m="$short" -v core="$core" 'BEGIN {
    printf "window, %d frames at 60 fps on core %d: %.2f ms CPU a frame (%.2f s for %d frames, %.2f s for %d)\n",
           n - m, core, 1000 * (l - s) / (n - m), l, n, s, m
}'

# Helpers for tests of the real program in a real window under Xvfb.
# Source it; it needs RAYCASTER_BUILD (the build tree) and runs from the
# repository root.

set -euo pipefail
: "${RAYCASTER_BUILD:?set RAYCASTER_BUILD to the build tree}"

XVFB_PID=""
WM_PID=""
GAME_PID=""
HELD_DISPLAY=""
XVFB_LOCK=""
WORK="$(mktemp -d)"

cleanup() {
  local rc=$?
  # On a failure, show what the game itself said before its files go.
  if [ "$rc" != 0 ] && [ -f "$WORK/stdout" ]; then
    echo "--- the game: standard output (end), standard error" >&2
    tail -n 15 "$WORK/stdout" >&2
    cat "$WORK/stderr" >&2
  fi
  # And whether the display itself was still there.
  if [ "$rc" != 0 ] && [ -n "$XVFB_PID" ]; then
    kill -0 "$XVFB_PID" 2>/dev/null && echo "--- Xvfb ${DISPLAY:-} still runs" >&2 ||
      echo "--- Xvfb ${DISPLAY:-} had ended" >&2
    tail -n 5 "$WORK/xvfb-log" >&2 2>/dev/null || true
  fi
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  # The display is free again only once its server has ended.
  [ -n "$XVFB_LOCK" ] && rm -f "$XVFB_LOCK"
  [ -n "$HELD_DISPLAY" ] && rm -f "/tmp/.X$HELD_DISPLAY-lock"
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The player's own settings file never reaches a test.
export XDG_CONFIG_HOME="$WORK/config"

# The game must use this display: without this SDL may fall back to another
# video driver when the X server is slow to answer, and show no window here.
export SDL_VIDEODRIVER=x11

# The game's audio device is ALSA's null device, so that every test plays its
# sounds the same way, whatever the machine has: no sound card (a test
# machine, a container) would give the game no device, and a sound server
# would be heard. use_no_audio_device takes the device away.
export PULSE_SERVER=unix:/nonexistent
export ALSA_CONFIG_PATH="$PWD/tests/window/audio/null.conf"
use_no_audio_device() { export ALSA_CONFIG_PATH="$PWD/tests/window/audio/none.conf"; }

# Starts Xvfb on a free display of 1600 x 900 x 24 (or WIDTHxHEIGHT x 24)
# and exports DISPLAY once the server answers a client. The display is
# claimed before the server starts: its lock file is made only where none is
# (so two takers cannot both have it; any X server keeps off a display whose
# lock names a live process), naming the process that then becomes the server
# (-nolock: the lock is already its own). A number picked by looking for free
# lock files alone can be taken by another server at the same moment: then
# the loser's xdpyinfo answers for the winner's server, and the display goes
# away when the other test ends. The numbers start at 200, away from the
# displays that other programs assume (:0) or pick by themselves.
# -noreset: by default the server resets when its last client leaves (the
# readiness check's xdpyinfo, or a game between two starts), and a client
# that connects meanwhile is dropped: the game then fails with "SDL: Failed
# to initialize SDL", an xdotool with "Can't open display".
start_xvfb() {
  local size="${1:-1600x900}" n
  command -v xdpyinfo >/dev/null || fail "xdpyinfo is not installed (scripts/setup installs x11-utils)"
  for n in $(seq 200 999); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    (
      set -o noclobber
      printf '%10d\n' "$BASHPID" 2>/dev/null >"/tmp/.X$n-lock" || exit 99
      exec Xvfb ":$n" -nolock -noreset -screen 0 "${size}x24" -nolisten tcp >|"$WORK/xvfb-log" 2>&1
    ) 2>/dev/null &
    XVFB_PID=$!
    XVFB_LOCK="/tmp/.X$n-lock"
    for _ in $(seq 600); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    # Taken first by another, or the server could not listen there.
    local status=0
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || status=$?
    [ "$status" = 99 ] || rm -f "$XVFB_LOCK"
    XVFB_PID="" XVFB_LOCK=""
  done
  fail "could not start Xvfb"
}

# Sets HELD_DISPLAY to a display number that no server can take while the
# test runs: its lock file is made here, naming this shell, as a server makes
# it (created only where none is, so two takers cannot both have it). A
# server started for that number sees a live owner and keeps off.
hold_unserved_display() {
  local n
  for n in $(seq 1000 1999); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    if (set -o noclobber && printf '%10d\n' "$$" >"/tmp/.X$n-lock") 2>/dev/null; then
      HELD_DISPLAY="$n"
      return 0
    fi
  done
  fail "no display number free to hold"
}

# Ends the game, the window manager and Xvfb, so that another display can start.
stop_xvfb() {
  local pid
  for pid in "$GAME_PID" "$WM_PID" "$XVFB_PID"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -n "$XVFB_LOCK" ] && rm -f "$XVFB_LOCK"
  GAME_PID="" WM_PID="" XVFB_PID="" XVFB_LOCK=""
}

# Starts a window manager on the display: fullscreen on X is the window
# manager's to grant. Waits until it has taken over.
start_wm() {
  command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 50); do
    xdotool search --class openbox >/dev/null 2>&1 && return 0
    kill -0 "$WM_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "the window manager did not start"
}

# Starts the game (RAYCASTER_GAME, by default the build tree's) from the given
# folder or the current one, with the arguments that follow (stdout and stderr
# to $WORK), and waits for its window; sets GAME_PID and WINDOW_ID. Now and
# then, on a busy machine, the game gets no window on the display at all; that
# start is abandoned (its output shown) and the game started again, up to three
# times.
start_game() {
  local dir="${1:-.}" attempt
  shift || true
  for attempt in 1 2 3; do
    (cd "$dir" && exec "${RAYCASTER_GAME:-$RAYCASTER_BUILD/raycaster}" "$@") >"$WORK/stdout" 2>"$WORK/stderr" &
    GAME_PID=$!
    if find_window; then return 0; fi
    echo "start_game: no window on attempt $attempt; the game said:" >&2
    tail -n 5 "$WORK/stdout" >&2
    cat "$WORK/stderr" >&2
    kill "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
  done
  fail "no game window found"
}

# Waits up to 30 s for the window of GAME_PID; false if none appears or the
# game ends first.
find_window() {
  WINDOW_ID=""
  for _ in $(seq 300); do
    WINDOW_ID="$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n1 || true)"
    # Only one game runs on this display, so its title finds it as well.
    [ -n "$WINDOW_ID" ] ||
      WINDOW_ID="$(xdotool search --onlyvisible --name '^Hello, raycaster!$' 2>/dev/null | head -n1 || true)"
    [ -n "$WINDOW_ID" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# A key held long enough for the game to see it in a frame, then released.
# Keys go through XTEST to the focused window; there is no window manager, so
# the game's window is focused by hand first.
press_key() {
  xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
  xdotool keydown "$1"
  sleep "${2:-0.25}"
  xdotool keyup "$1"
}

# Moves the pointer right in ten steps of 40 pixels, as a hand would, so that
# the game sees motion over several frames.
mouse_right() {
  for _ in $(seq 10); do
    xdotool mousemove_relative -- 40 0
    sleep 0.05
  done
}

# Waits up to $1 seconds for the game to end and sets GAME_STATUS to its exit
# status. It must run in this shell, not in a $(...) subshell: only the shell
# that started the game can collect its status.
GAME_STATUS=""
wait_game() {
  local limit="${1:-10}" i
  for i in $(seq $((limit * 10))); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID"
    fail "the game did not end within $limit s"
  fi
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=""
}

# The game's own lines on standard output, without the graphics library's log.
game_lines() { grep -v -E '^(INFO|WARNING|ERROR|DEBUG|TRACE|FATAL): ' "$WORK/stdout" || true; }

# Waits until the window is WIDTHxHEIGHT ($1; resizes reach the game a few
# frames later), then a little more; fails naming $2 if it never is.
wait_size() {
  for _ in $(seq 50); do
    [ "$(window_size)" = "$1" ] && { sleep 0.5; return 0; }
    sleep 0.1
  done
  fail "the window is $(window_size), not $1 (${2:-})"
}

# Saves the window's contents as an RGBA PNG.
screenshot() { "$RAYCASTER_BUILD/x11-grab" "$WINDOW_ID" "$1"; }

# The window's size as WIDTHxHEIGHT, and its place: "X Y WIDTH HEIGHT".
window_size() { "$RAYCASTER_BUILD/x11-grab" --where "$WINDOW_ID" | awk '{ print $3 "x" $4 }'; }
window_place() { "$RAYCASTER_BUILD/x11-grab" --where "$WINDOW_ID"; }

# Prints the newest of the last N replay frames in DIR (frame-NNNNNN.png, COUNT
# of them) that the window picture SHOT shows doubled; false if none does.
frame_shown() {
  local shot="$1" dir="$2" count="$3" last="$4" n f
  for ((n = count; n > count - last && n > 0; n--)); do
    f="$(printf '%s/frame-%06d.png' "$dir" "$n")"
    if "$RAYCASTER_BUILD/window-check" scaled "$shot" "$f" 2>/dev/null; then
      echo "$f"
      return 0
    fi
  done
  return 1
}

# Prints the newest of the replay tool's window pictures in DIR
# (frame-NNNNNN.png, 1600 x 900) that the screenshot SHOT is, pixel for pixel;
# false if it is none of them.
picture_shown() {
  local shot="$1" dir="$2" n f
  for ((n = $(ls "$dir" | wc -l); n > 0; n--)); do
    f="$(printf '%s/frame-%06d.png' "$dir" "$n")"
    if "$RAYCASTER_BUILD/window-check" fitted "$shot" "$f" 2>/dev/null; then
      echo "$f"
      return 0
    fi
  done
  return 1
}

# F12 saves the window as screenshot-NNN.png in the folder the game was started
# from: the next free number, never over a file, with a line on standard error
# saying where; the file holds the window's pixels. F12 writes nothing outside
# the start folder: raylib's own screenshot, screenshotNNN.png beside the
# program, is built out, so the program's folder (a copy of the game's own
# here) and the build tree gain no file.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"
run="$WORK/run"
mkdir -p "$run/assets" "$WORK/bin"
cp assets/missing.png "$run/assets/"
echo "not a picture" >"$run/screenshot-001.png"
cp "$RAYCASTER_BUILD/raycaster" "$WORK/bin/"
export RAYCASTER_GAME="$WORK/bin/raycaster"
find "$RAYCASTER_BUILD" -maxdepth 1 -type f -name '*.png' | sort >"$WORK/build_pngs_before"

start_xvfb
start_game "$run"
sleep 1
screenshot "$WORK/window.png"
# Each press is held long enough for a frame to see it even on a busy
# machine, and the next waits until the file of the last one is there.
shot_after_press() {
  press_key F12 0.3
  for _ in $(seq 100); do
    [ -f "$run/screenshot-$1.png" ] && return 0
    sleep 0.1
  done
  fail "no screenshot-$1.png within 10 s of pressing F12"
}
shot_after_press 002
shot_after_press 003
press_key Escape
wait_game 10
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "exit status $status"

[ "$(ls -A "$WORK/bin")" = raycaster ] || fail "F12 wrote beside the program: $(ls -A "$WORK/bin" | tr '\n' ' ')"
find "$RAYCASTER_BUILD" -maxdepth 1 -type f -name '*.png' | sort | diff "$WORK/build_pngs_before" - ||
  fail "F12 wrote into the build tree"
[ "$(cd "$run" && ls -A | tr '\n' ' ')" = "assets screenshot-001.png screenshot-002.png screenshot-003.png " ] ||
  fail "the start folder holds $(ls -A "$run" | tr '\n' ' ')"

[ "$(cat "$run/screenshot-001.png")" = "not a picture" ] || fail "screenshot-001.png was replaced"
for n in 002 003; do
  shot="$run/screenshot-$n.png"
  [ -f "$shot" ] || fail "no $shot"
  grep -q -x -F "screenshot saved as $shot" "$WORK/stderr" || fail "no line saying where $shot went"
  "$check" fitted "$shot" "$WORK/window.png" || fail "$shot is not what the window showed"
done
[ ! -e "$run/screenshot-004.png" ] || fail "more screenshots than presses of F12"
echo "ok"

# F12 saves the window as screenshot-NNN.png in the folder the game was started
# from: the next free number, never over a file, with a line on standard error
# saying where; the file holds the window's pixels.
#
# (raylib itself also answers F12, with screenshotNNN.png next to the program;
# this test removes the ones it made.)
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"
run="$WORK/run"
mkdir -p "$run/assets"
cp assets/missing.png "$run/assets/"
echo "not a picture" >"$run/screenshot-001.png"
ls "$RAYCASTER_BUILD"/screenshot[0-9]*.png >"$WORK/library_shots_before" 2>/dev/null || true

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
ls "$RAYCASTER_BUILD"/screenshot[0-9]*.png 2>/dev/null | grep -v -x -F -f "$WORK/library_shots_before" |
  xargs -r rm -f
[ "$status" = 0 ] || fail "exit status $status"

[ "$(cat "$run/screenshot-001.png")" = "not a picture" ] || fail "screenshot-001.png was replaced"
for n in 002 003; do
  shot="$run/screenshot-$n.png"
  [ -f "$shot" ] || fail "no $shot"
  grep -q -x -F "screenshot saved as $shot" "$WORK/stderr" || fail "no line saying where $shot went"
  "$check" fitted "$shot" "$WORK/window.png" || fail "$shot is not what the window showed"
done
[ ! -e "$run/screenshot-004.png" ] || fail "more screenshots than presses of F12"
echo "ok"

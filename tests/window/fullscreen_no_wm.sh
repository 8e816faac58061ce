# F11 on a display with no window manager, which nobody there could grant:
# the window itself becomes the monitor's size at its corner, and the picture
# is laid out for the window it really is: whole, fitted and centred, the
# horizon at the middle row (the replay's frame, scaled). The game's own F12
# screenshot is that window too. F11 again gives the window back where and as
# it was, showing the picture as before.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"

printf 'frame 0.016666668\n' | "$RAYCASTER_BUILD/raycaster-replay" --frames "$WORK/replay" - >/dev/null
frame="$WORK/replay/frame-000001.png"

# The PNG's size as WIDTHxHEIGHT, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }

# Each screen with the window the game opens on it.
for sizes in "1920x1080 1600x900" "1366x768 1360x765"; do
  read -r screen window <<<"$sizes"
  start_xvfb "$screen"
  mkdir -p "$WORK/$screen"
  start_game "$WORK/$screen"
  wait_size "$window" "opened on a $screen screen"
  before="$(window_place)"
  press_key F11 0.1
  wait_size "$screen" "F11 on a $screen screen with no window manager"
  read -r x y _ _ <<<"$(window_place)"
  [ "$x $y" = "0 0" ] || fail "$screen: fullscreen at $x, $y, not at the screen's corner"
  screenshot "$WORK/$screen/grab.png"
  "$check" fitted "$WORK/$screen/grab.png" "$frame" || fail "$screen: fullscreen does not show the whole picture fitted"
  press_key F12 0.1
  for _ in $(seq 50); do
    [ -f "$WORK/$screen/screenshot-001.png" ] && break
    sleep 0.1
  done
  sleep 0.5
  shot="$WORK/$screen/screenshot-001.png"
  [ -f "$shot" ] || fail "$screen: F12 saved no screenshot"
  [ "$(png_size "$shot")" = "$screen" ] || fail "$screen: the screenshot is $(png_size "$shot"), not the screen"
  "$check" fitted "$shot" "$frame" || fail "$screen: the game's screenshot does not show the whole picture fitted"
  press_key F11 0.1
  wait_size "$window" "F11 again on a $screen screen"
  [ "$(window_place)" = "$before" ] || fail "$screen: back from fullscreen at $(window_place), not $before"
  screenshot "$WORK/$screen/again.png"
  "$check" fitted "$WORK/$screen/again.png" "$frame" || fail "$screen: back from fullscreen, the picture is not whole"
  press_key Escape
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "$screen: exit status $GAME_STATUS"
  stop_xvfb
done
echo "ok"

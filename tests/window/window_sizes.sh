# A window that fits every screen: on a 1366 x 768 screen the game opens at the
# largest 16:9 size that fits; resized, or fullscreen with F11, at 1366 x 768 and
# at 1920 x 1080, the window shows the 1600 x 900 picture (the 3D view and the
# minimap alike) scaled to fit, centred on the background colour; and back at
# 1600 x 900 it is the picture as designed, pixel for pixel.
#
# The picture is scaled by the texture sampler's nearest pixel. Where a window
# pixel's centre falls exactly on the edge between two picture pixels (at
# 1366 x 768 the scale is 0.85, so one column and one row in 17 do) either
# neighbour is accepted; everywhere else the comparison is exact.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"

printf 'frame 0.016666668\n' | "$RAYCASTER_BUILD/raycaster-replay" --frames "$WORK/replay" - >/dev/null
frame="$WORK/replay/frame-000001.png"

# The window shows PICTURE (a replay frame or a 1600 x 900 screenshot) fitted.
shows() {
  screenshot "$WORK/$1.png"
  "$check" fitted "$WORK/$1.png" "$2" || fail "$1: the window does not show the picture scaled to fit"
}

quit() {
  press_key Escape
  local status
  wait_game 10
  status="$GAME_STATUS"
  [ "$status" = 0 ] || fail "exit status $status ($1)"
  stop_xvfb
}

# A laptop's screen, no window manager: the window fits it, then is resized.
start_xvfb 1366x768
start_game
wait_size 1360x765 "opened on a 1366 x 768 screen"
shows laptop "$frame"
xdotool windowsize "$WINDOW_ID" 1000 700
wait_size 1000x700 "resized"
shows laptop_resized "$frame"
quit "1366 x 768"

# The same screen with a window manager, whose title bar takes room: the
# window still fits on the screen, 16:9; F11 fills the screen, F11 again gives
# the window back.
start_xvfb 1366x768
start_wm
start_game
sleep 3  # the window manager places the window, the game fits it in
read -r x y w h <<<"$(window_place)"
[ "$x" -ge 0 ] && [ "$y" -gt 0 ] && [ $((x + w)) -le 1366 ] && [ $((y + h)) -le 768 ] ||
  fail "the window ($w x $h at $x, $y) is not on the 1366 x 768 screen"
[ $((w % 16)) = 0 ] && [ $((w / 16 * 9)) = "$h" ] || fail "the window is $w x $h, not 16:9"
shows laptop_framed "$frame"
press_key F11 0.1
wait_size 1366x768 "fullscreen on a 1366 x 768 screen"
shows laptop_fullscreen "$frame"
press_key F11 0.1
wait_size "${w}x$h" "back from fullscreen"
shows laptop_again "$frame"
quit "1366 x 768, fullscreen"

# A full-HD screen: the designed window, then fullscreen with the minimap and
# the 3D view, back, and resized.
start_xvfb 1920x1080
start_wm
start_game
wait_size 1600x900 "opened on a 1920 x 1080 screen"
screenshot "$WORK/hd.png"
"$check" scaled "$WORK/hd.png" "$frame" || fail "the 1600 x 900 window differs from the replay's frame"
press_key Alt_R 0.1
sleep 0.5
screenshot "$WORK/hd_minimap.png"
"$check" minimap "$WORK/hd_minimap.png" || fail "the minimap is not as expected"
press_key F11 0.1
wait_size 1920x1080 "fullscreen on a 1920 x 1080 screen"
shows hd_fullscreen_minimap "$WORK/hd_minimap.png"
press_key Alt_R 0.1
sleep 0.5
shows hd_fullscreen "$frame"
press_key F11 0.1
wait_size 1600x900 "back from fullscreen"
screenshot "$WORK/hd_again.png"
"$check" scaled "$WORK/hd_again.png" "$frame" || fail "back at 1600 x 900 the window differs from the replay's frame"
xdotool windowsize "$WINDOW_ID" 1280 1000
wait_size 1280x1000 "resized"
shows hd_resized "$frame"
quit "1920 x 1080"
echo "ok"

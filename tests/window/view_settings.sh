# The [view] settings that no other window test takes, through the game's
# own --settings: fov = 90 and vsync = true give a view that the replay tool
# draws again from the recording (which keeps the field of view), and
# minimap = "fit" draws the built-in level's 30 x 30 cells at 30 pixels a
# cell, centred: wall cell (10, 10) of the diagonal at window pixel
# (665, 315), where the classic 50 pixels a cell would show open floor.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"
printf '[view]\nfov = 90.0\nvsync = true\nminimap = "fit"\n' >"$WORK/view.toml"
rec="$WORK/view.script"

start_xvfb
start_game . --settings "$WORK/view.toml" --record "$rec"
sleep 1.5
screenshot "$WORK/view.png"
press_key Alt_R
sleep 0.5
screenshot "$WORK/minimap.png"
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

"$RAYCASTER_BUILD/raycaster-replay" --window "$WORK/replay" "$rec" >/dev/null || fail "the recording did not replay"
found="$(picture_shown "$WORK/view.png" "$WORK/replay")" || found=""
[ -n "$found" ] || fail "the 90-degree view is none of the replay's pictures"
# The same frames at the built-in field of view look otherwise.
sed '/^fov /d' "$rec" >"$WORK/plain.script"
"$RAYCASTER_BUILD/raycaster-replay" --window "$WORK/plain" "$WORK/plain.script" >/dev/null
! "$check" fitted "$WORK/view.png" "$WORK/plain/$(basename "$found")" 2>/dev/null ||
  fail "the view at 90 degrees is the view at the built-in field of view"

pixel() {  # X Y: "R G B" of the minimap screenshot
  /usr/bin/python3 -c "from PIL import Image; print(*Image.open('$WORK/minimap.png').convert('RGB').getpixel(($1, $2)))"
}
[ "$(pixel 665 315)" != "24 24 24" ] || fail "fitted minimap: wall cell (10, 10) is not drawn at (665, 315)"
[ "$(pixel 515 315)" = "24 24 24" ] || fail "fitted minimap: open cell (5, 10) at (515, 315) is $(pixel 515 315)"
echo "ok"

# What the real window shows is the replay's frame scaled by two, and Right Alt
# brings up the minimap with the player's marker and lines.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"

printf 'frame 0.016666668\n' | "$RAYCASTER_BUILD/raycaster-replay" --frames "$WORK/replay" - >/dev/null

start_xvfb
start_game
sleep 1.5
screenshot "$WORK/view.png"
"$check" scaled "$WORK/view.png" "$WORK/replay/frame-000001.png" || fail "the window differs from the replay's frame"

press_key Alt_R
sleep 0.5
screenshot "$WORK/minimap.png"
"$check" minimap "$WORK/minimap.png" || fail "the minimap is not as expected"

press_key Escape
wait_game 10
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "exit status $status"
echo "ok"

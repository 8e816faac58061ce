# A kept recording played in the window as a user would
# (`raycaster --level levels/small.tmx --play tests/recordings/small_level.script`):
# the game writes the lines the replay tool writes for it, and the window
# shows, pixel for pixel, one of the replay tool's pictures of those frames.
source "$(dirname "$0")/lib.sh"
rec=tests/recordings/small_level.script

"$RAYCASTER_BUILD/raycaster-replay" --level levels/small.tmx --window "$WORK/replay" "$rec" >"$WORK/replay.out" ||
  fail "the replay tool did not play $rec"

start_xvfb
start_game . --level levels/small.tmx --play "$rec"
sleep 2.5
screenshot "$WORK/shot.png"
wait_game 30
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
game_lines | diff "$WORK/replay.out" - >&2 || fail "the game's lines differ from the replay tool's"

found="$(picture_shown "$WORK/shot.png" "$WORK/replay")" || found=""
[ -n "$found" ] || fail "the window showed none of the replay's pictures"
echo "ok: the window showed $(basename "$found")"

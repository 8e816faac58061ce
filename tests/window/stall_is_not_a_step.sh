# A stall is not a step. With W held against the wall west of the start, the
# game is stopped (SIGSTOP) for a second and then continued (SIGCONT), as Ctrl+Z
# and fg would. The frame after the stall counts 1/30 s, not a second: the
# recording holds that capped time, the player stays on its side of the wall
# all along, and the replay of the recording ends on the window's last picture.
# Taken as one long step, the same stall carries the player out of the map.
source "$(dirname "$0")/lib.sh"
rec="$WORK/stall.script"
cap="0.0333333351"  # 1/30 as a float, as a recording writes it

start_xvfb
start_game . --record "$rec"
sleep 1
xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
xdotool keydown w
sleep 1  # at the wall, pushing
kill -STOP "$GAME_PID"
sleep 1
kill -CONT "$GAME_PID"
sleep 0.5
xdotool keyup w
sleep 1
screenshot "$WORK/last.png"
press_key Escape
wait_game 10
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "exit status $status"

longest="$(awk '/^frame/ { if ($2 + 0 > m) m = $2 + 0 } END { printf "%.9g", m }' "$rec")"
[ "$longest" = "$cap" ] || fail "the longest frame is $longest s, not $cap"
grep -q -x "frame $cap W" "$rec" || fail "no capped frame while W was held: the stall was not seen"

# The player's x in every frame of a replay of SCRIPT, one a line.
xs() {
  "$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/trace.jsonl" "$@" >/dev/null
  sed -n 's/^[^[]*"player":{"pos":\[\([^,]*\),.*/\1/p' "$WORK/trace.jsonl"
}
west="$(xs --frames "$WORK/frames" "$rec" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')"
awk -v x="$west" 'BEGIN { exit !(x > 2) }' || fail "the player got to x = $west, past the wall"

frame_shown "$WORK/last.png" "$WORK/frames" "$(grep -c '^frame' "$rec")" 30 >/dev/null ||
  fail "the window's last picture is none of the replay's last 30 frames"

# The same session with the stall as one step of a second.
awk -v cap="$cap" '!done && $0 == "frame " cap " W" { print "frame 1 W"; done = 1; next } { print }' \
  "$rec" >"$WORK/uncapped.script"
out="$(xs "$WORK/uncapped.script" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')"
awk -v x="$out" 'BEGIN { exit !(x < 0) }' || fail "uncapped, the stall should carry the player out (x = $out)"
echo "ok: the player stayed at x >= $west; uncapped it would reach x = $out"

# The exact round trip. A session in the real window, its keys sent by xdotool
# (walk to the pickup, fire, turn, open and close the minimap), recorded with
# --record; then the replay tool on the recording writes the same lines as the
# game did, and one of its last frames, doubled, is the window's last picture
# pixel for pixel; and --play of the recording shows that picture again.
#
# The way to the pickup is steered: between key presses the recording so far
# (written as it goes) is replayed to find where the player stands.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"
rec="$WORK/session.script"

start_xvfb
start_game . --record "$rec"
sleep 1

# Where the player stands after the frames recorded so far: "X Y".
player_at() {
  head -n "$(wc -l <"$rec")" "$rec" >"$WORK/so_far.script"  # whole lines only
  "$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/so_far.jsonl" "$WORK/so_far.script" >/dev/null
  tail -n 1 "$WORK/so_far.jsonl" | sed -n 's/^[^[]*"player":{"pos":\[\([^,]*\),\([^]]*\)\].*/\1 \2/p'
}

# Keys held together for SECS, pressed in order and let go in reverse.
hold() {
  local secs="$1" k
  shift
  xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
  for k in "$@"; do xdotool keydown "$k"; done
  sleep "$secs"
  for ((k = $#; k >= 1; k--)); do xdotool keyup "${!k}"; done
}

# Steps the player's coordinate (x or y) into [LO, HI] with short presses of
# the keys that raise it (UP, a quoted list) or lower it (DOWN), letting each
# glide die down before looking again.
steer() {
  local axis="$1" lo="$2" hi="$3" up="$4" down="$5" try pos v keys secs
  for try in $(seq 30); do
    pos="$(player_at)"
    v="$(echo "$pos" | awk -v a="$axis" '{ print (a == "x") ? $1 : $2 }')"
    keys="$(awk -v v="$v" -v lo="$lo" -v hi="$hi" -v up="$up" -v down="$down" \
      'BEGIN { print (v < lo) ? up : (v > hi) ? down : "" }')"
    [ -z "$keys" ] && return 0
    secs="$(awk -v v="$v" -v lo="$lo" -v hi="$hi" \
      'BEGIN { d = (v < lo) ? lo - v : v - hi; s = d * 0.06; print (s < 0.03) ? 0.03 : (s > 0.15) ? 0.15 : s }')"
    # shellcheck disable=SC2086
    hold "$secs" $keys
    sleep 0.7
  done
  fail "could not bring $axis into [$lo, $hi]; the player is at $pos"
}

# The player starts at (3, 6) facing west; the pickup lies at (5, 7).
steer x 4.6 5.2 "s" "w"                  # walk backwards, east
steer y 6.6 7.2 "Alt_L d" "Alt_L a"      # strafe south onto it
grep -q -x "TODO: implement picking up items." "$WORK/stdout" || fail "the player did not reach the pickup"

hold 0.1 space          # a shot
sleep 0.3
xdotool key space       # pressed and let go at once, most likely inside one frame
sleep 0.3
hold 0.6 space          # held for many frames: one shot
sleep 0.3
hold 0.3 d              # a turn
sleep 0.5
hold 0.1 Alt_R          # the minimap ...
sleep 0.5
hold 0.1 Alt_R          # ... and back
sleep 1.5               # the glide of the turn dies down
screenshot "$WORK/last.png"
sleep 0.3
press_key Escape
wait_game 10
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "exit status $status"
game_lines >"$WORK/game.out"
[ "$(grep -c -x -E 'Raycast (hits|MISSES)' "$WORK/game.out")" -ge 2 ] || fail "fewer than two shots in the game's lines"

# The replay tool: the same lines, and the window's picture among its last frames.
"$RAYCASTER_BUILD/raycaster-replay" --frames "$WORK/frames" "$rec" >"$WORK/replay.out"
diff -u "$WORK/game.out" "$WORK/replay.out" || fail "the replay's lines differ from the game's"
frames=$(grep -c '^frame' "$rec")
echo "recording: $frames frames, $(wc -c <"$rec") bytes"
match="$(frame_shown "$WORK/last.png" "$WORK/frames" "$frames" 60)" ||
  fail "the window's last picture is none of the replay's last 60 frames"
echo "the window's last picture is $(basename "$match") of $frames"

# --play: the same lines again, and the same picture before the window closes.
start_game . --play "$rec"
grabs=0
while kill -0 "$GAME_PID" 2>/dev/null; do
  if screenshot "$WORK/play.png" 2>/dev/null && "$check" scaled "$WORK/play.png" "$match" 2>/dev/null; then
    grabs=$((grabs + 1))
  fi
  sleep 0.2
done
wait_game 10
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "--play: exit status $status"
[ "$grabs" -gt 0 ] || fail "--play never showed the recording's last picture"
game_lines | diff -u "$WORK/replay.out" - || fail "--play's lines differ from the replay's"
echo "ok"

# The modern preset in the real window: the arrow walks, A strafes, the
# captured mouse turns. The recording holds the game's own keys and the
# mouse's turns, and the replay tool, with no settings, writes the same lines.
source "$(dirname "$0")/lib.sh"
rec="$WORK/session.script"
printf '[keys]\npreset = "modern"\n' >"$WORK/modern.toml"

start_xvfb
start_game . --settings "$WORK/modern.toml" --record "$rec"
sleep 1
xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
xdotool keydown Up
sleep 0.3
xdotool keyup Up
sleep 0.2
xdotool keydown a
sleep 0.3
xdotool keyup a
mouse_right
sleep 0.3
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

grep -q -E '^frame [0-9.e-]+ W$' "$rec" || fail "the Up arrow was not recorded as W"
grep -q -E '^frame [0-9.e-]+ A LEFT_ALT$' "$rec" || fail "A was not recorded as the strafe, A with Left Alt"
turns="$(grep -c -E '^frame [0-9.e-]+ turn=0\.[0-9]+' "$rec" || true)"
[ "$turns" -gt 0 ] || fail "the mouse's motion was not recorded as turns"
echo "recording: $(grep -c '^frame' "$rec") frames, $turns with a turn to the right"
game_lines >"$WORK/game.out"
"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/trace.jsonl" "$rec" >"$WORK/replay.out"
diff -u "$WORK/game.out" "$WORK/replay.out" || fail "the replay's lines differ from the game's"
dir="$(tail -n 1 "$WORK/trace.jsonl" | sed -n 's/.*"dir":\([^,]*\),.*/\1/p')"
awk -v d="$dir" 'BEGIN { exit !(d < 3.1) }' || fail "the replayed player did not turn right: dir $dir"
echo "ok"

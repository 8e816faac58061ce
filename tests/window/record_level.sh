# A session in a level from a map file, recorded in the real window: the
# recording names its level in its first command line and keeps that
# version beside it, and the replay tool plays it in that level by itself,
# even once the level it names is gone.
source "$(dirname "$0")/lib.sh"
rec="$WORK/session.script"
mkdir -p "$WORK/lv"
cp -r levels/small.tmx levels/textures.tsx levels/textures "$WORK/lv/"

start_xvfb
start_game . --level "$WORK/lv/small.tmx" --record "$rec"
sleep 1
xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
xdotool keydown w; sleep 0.3; xdotool keyup w
sleep 0.3
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

line="$(grep -v '^#' "$rec" | head -n 1)"
echo "$line" | grep -q -E '^level lv/small\.tmx [0-9a-f]{64}$' || fail "the first command is not the level's: $line"
sha="${line##* }"
for f in small.tmx textures.tsx textures/bricks.png textures/ghost.png; do
  cmp -s "$WORK/lv/$f" "$rec.levels/$sha/$f" || fail "$f is not kept in $rec.levels/$sha"
done

"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/a.jsonl" "$rec" >"$WORK/a.out" || fail "the replay of the recording failed"
head -n 1 "$WORK/a.jsonl" | grep -q '"player":{"pos":\[2.5,7.5\]' || fail "the replay did not start in the level: $(head -c 200 "$WORK/a.jsonl")"
# The level is edited away: the kept copy plays the same frames.
rm -r "$WORK/lv"
"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/b.jsonl" "$rec" >"$WORK/b.out" || fail "the replay from the kept copy failed"
cmp -s "$WORK/a.jsonl" "$WORK/b.jsonl" || fail "the kept copy gave another trace"
cmp -s "$WORK/a.out" "$WORK/b.out" || fail "the kept copy gave other lines"
echo "ok"

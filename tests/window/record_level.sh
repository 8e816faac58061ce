# A session in a level from a map file, recorded in the real window: the
# recording names its level in its first command line and keeps that
# version beside it; the level saved again during the session is a second
# level line at that frame, kept too; and the replay tool plays it all by
# itself, even once the level it names is gone.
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
# One more bush, saved while the game records.
sed -i 's|^ </objectgroup>|  <object id="9" type="decoration" gid="8" x="320" y="320" width="64" height="64"/>\n </objectgroup>|' \
  "$WORK/lv/small.tmx"
sleep 1.2
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

[ "$(grep -c '^level ' "$rec")" = 2 ] || fail "the recording does not hold the saved level: $(grep '^level' "$rec")"
line="$(grep -v '^#' "$rec" | head -n 1)"
echo "$line" | grep -q -E '^level lv/small\.tmx [0-9a-f]{64}$' || fail "the first command is not the level's: $line"
sha="${line##* }"
for f in small.tmx textures.tsx textures/bricks.png textures/ghost.png; do
  cmp -s "levels/$f" "$rec.levels/$sha/$f" || fail "$f is not kept in $rec.levels/$sha"
done
saved="$(grep '^level ' "$rec" | tail -n 1)"
cmp -s "$WORK/lv/small.tmx" "$rec.levels/${saved##* }/small.tmx" || fail "the saved level is not kept"

"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/a.jsonl" "$rec" >"$WORK/a.out" || fail "the replay of the recording failed"
head -n 1 "$WORK/a.jsonl" | grep -q '"player":{"pos":\[2.5,7.5\]' || fail "the replay did not start in the level: $(head -c 200 "$WORK/a.jsonl")"
[ "$(tail -n 1 "$WORK/a.jsonl" | grep -o '"type":0' | wc -l)" = 2 ] || fail "the replay did not put the saved level in place"
# The level is edited away: the kept copy plays the same frames.
rm -r "$WORK/lv"
"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/b.jsonl" "$rec" >"$WORK/b.out" || fail "the replay from the kept copy failed"
cmp -s "$WORK/a.jsonl" "$WORK/b.jsonl" || fail "the kept copy gave another trace"
cmp -s "$WORK/a.out" "$WORK/b.out" || fail "the kept copy gave other lines"
echo "ok"

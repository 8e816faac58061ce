# An episode of two levels played and recorded in the real window: the
# player walks into the first level's exit (the end screen comes up), fire
# goes on to the next level, and the recording holds both as level lines,
# each kept beside it; the replay tool plays the whole run to the second
# level's start, also once the level files are gone.
source "$(dirname "$0")/lib.sh"
rec="$WORK/run.script"
mkdir -p "$WORK/ep"
cp -r levels/textures.tsx levels/textures "$WORK/ep/"

# A room 7 x 3 (one.tmx: the player at (1.5, 1.5) facing east, an exit at
# x = 3) and a room 5 x 5 (two.tmx: the player at (2.5, 2.5)).
level() {  # FILE WIDTH HEIGHT CSV PLAYER_X PLAYER_Y OBJECTS PROPERTIES
  cat >"$WORK/ep/$1" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="$2" height="$3" tilewidth="64" tileheight="64" infinite="0">
 <properties>$8</properties>
 <tileset firstgid="1" source="textures.tsx"/>
 <layer id="1" name="walls" width="$2" height="$3"><data encoding="csv">$4</data></layer>
 <objectgroup id="2">
  <object id="1" type="player" x="$5" y="$6"><properties><property name="dir" type="float" value="0"/></properties><point/></object>
  $7
 </objectgroup>
</map>
EOF
}
level one.tmx 7 3 "1,1,1,1,1,1,1,1,0,0,0,0,0,1,1,1,1,1,1,1,1" 96 96 \
  '<object id="2" type="exit" x="192" y="64" width="64" height="64"/>' \
  '<property name="next" value="two.tmx"/><property name="name" value="The Way In"/>'
level two.tmx 5 5 "1,1,1,1,1,1,0,0,0,1,1,0,0,0,1,1,0,0,0,1,1,1,1,1,1" 160 160 "" ""

start_xvfb
start_game . --level "$WORK/ep/one.tmx" --record "$rec"
sleep 1
xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
xdotool keydown w; sleep 0.6; xdotool keyup w
sleep 0.5
press_key space
sleep 0.8
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

[ "$(grep -c '^level ' "$rec")" = 2 ] || fail "the recording does not hold both levels: $(grep '^level' "$rec")"
grep '^level ' "$rec" | head -n 1 | grep -q -E '^level ep/one\.tmx [0-9a-f]{64}$' || fail "no first level line"
second="$(grep '^level ' "$rec" | tail -n 1)"
echo "$second" | grep -q -E '^level ep/two\.tmx [0-9a-f]{64}$' || fail "the second level line is not two.tmx's: $second"
cmp -s "$WORK/ep/two.tmx" "$rec.levels/${second##* }/two.tmx" || fail "the second level is not kept"

"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/a.jsonl" "$rec" >"$WORK/a.out" || fail "the replay of the recording failed"
grep -q '"ended":true' "$WORK/a.jsonl" || fail "the replay never reached the first level's exit"
tail -n 1 "$WORK/a.jsonl" | grep -q '"player":{"pos":\[2.5,2.5\]' ||
  fail "the replay did not end at the second level's start: $(tail -n 1 "$WORK/a.jsonl" | head -c 200)"
rm -r "$WORK/ep"
"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/b.jsonl" "$rec" >"$WORK/b.out" || fail "the replay from the kept copies failed"
cmp -s "$WORK/a.jsonl" "$WORK/b.jsonl" || fail "the kept copies gave another trace"
echo "ok"

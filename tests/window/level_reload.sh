# Edit and see, in the real window: a level saved while the game runs is read
# again within a second; a save that breaks it keeps the running level and
# says why in one line on standard error; the game goes on and quits as ever.
source "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/lv"
cp -r levels/small.tmx levels/textures.tsx levels/textures "$WORK/lv/"

start_xvfb
start_game . --level "$WORK/lv/small.tmx"
sleep 1
sed -i 's/<layer id="1" name="walls" width="12"/<layer id="1" name="walls" width="13"/' "$WORK/lv/small.tmx"
sleep 1.5
grep -q -F "$WORK/lv/small.tmx:7: the layer is 13 x 10, the map 12 x 10" "$WORK/stderr" ||
  fail "the broken save was not reported: $(cat "$WORK/stderr")"
[ "$(grep -c -F "$WORK/lv/small.tmx:" "$WORK/stderr")" = 1 ] || fail "the broken save was reported more than once"
cp levels/small.tmx "$WORK/lv/small.tmx"  # mended
sleep 1
kill -0 "$GAME_PID" || fail "the game stopped"
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
echo "ok"

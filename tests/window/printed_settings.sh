# The settings file as the README makes it: --print-settings saved in the
# config folder keeps the game's own keys, and changing only its preset line
# to "modern" gives the modern keys. The keys in force are seen in what the
# game records and where the replayed player then stands: A held turns the
# classic player on the spot and strafes the modern one (Left Alt with A),
# and only the modern preset turns with the mouse.
source "$(dirname "$0")/lib.sh"
unset XDG_CONFIG_HOME
export HOME="$WORK/home"
file="$HOME/.config/raycaster/settings.toml"
mkdir -p "$HOME/.config/raycaster"
"$RAYCASTER_BUILD/raycaster" --print-settings >"$file"

# Plays A held and the mouse moved right, records it as NAME.script, and
# replays it: sets pose to the last frame's "x y dir" of the replayed player.
play() {
  local rec="$WORK/$1.script"
  start_game . --record "$rec"
  sleep 1
  press_key a 0.4
  mouse_right
  sleep 0.3
  press_key Escape
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "$1: exit status $GAME_STATUS"
  "$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/$1.jsonl" "$rec" >/dev/null 2>&1
  pose="$(tail -n 1 "$WORK/$1.jsonl" |
    sed -n 's/.*"player":{"pos":\[\([^,]*\),\([^]]*\)\],"vel":[^]]*\],"dir":\([^,]*\),.*/\1 \2 \3/p')"
  [ -n "$pose" ] || fail "$1: no player in the replay's trace"
  echo "$1: the player at $pose"
}

start_xvfb

# As printed: the game's own keys. A turns left (the player starts at (3, 6)
# looking west, dir pi), and the mouse does not turn.
play printed
grep -q -E '^frame [0-9.e-]+ A$' "$WORK/printed.script" || fail "as printed, A was not the turn"
! grep -q -E '^frame .*(LEFT_ALT|turn=)' "$WORK/printed.script" || fail "as printed, A strafed or the mouse turned"
read -r x y dir <<<"$pose"
awk -v x="$x" -v y="$y" -v d="$dir" 'BEGIN { exit !(x == 3 && y == 6 && d > 3.15) }' ||
  fail "as printed, A did not turn the player left on the spot"

# Only the preset's line changed.
cp "$file" "$WORK/printed.toml"
sed -i 's/^preset = "classic"$/preset = "modern"/' "$file"
[ "$(diff "$WORK/printed.toml" "$file" | grep -c '^[<>]')" = 2 ] || fail "sed changed more than the preset's line"
grep -q -x 'preset = "modern"' "$file" || fail "the printed file has no line preset = \"classic\""

# Modern: A strafes left (south of the start, y below 6, the heading kept
# but for the mouse's turn right), and the mouse turns.
play modern
grep -q -E '^frame [0-9.e-]+ A LEFT_ALT$' "$WORK/modern.script" || fail "modern: A was not the strafe"
grep -q -E '^frame [0-9.e-]+ turn=0\.[0-9]+' "$WORK/modern.script" || fail "modern: the mouse did not turn"
read -r x y dir <<<"$pose"
awk -v x="$x" -v y="$y" -v d="$dir" 'BEGIN { exit !(x > 2.99 && x < 3.01 && y < 5.99 && d < 3.1) }' ||
  fail "modern: A did not strafe the player left, or the mouse did not turn it right"
echo "ok"

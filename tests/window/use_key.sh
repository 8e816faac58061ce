# The use key in the real window: E in the classic and the modern preset, and
# wherever the settings bind it, is recorded as the game's E, once a press
# and as long as it is held; a key that is not use's is not. The replay tool
# plays each recording and writes the game's lines.
source "$(dirname "$0")/lib.sh"
start_xvfb

# settings, the key pressed, and whether the recording must hold E
check() {
  local name="$1" settings="$2" key="$3" want="$4"
  local rec="$WORK/$name.script"
  printf '%b' "$settings" >"$WORK/$name.toml"
  start_game . --settings "$WORK/$name.toml" --record "$rec"
  sleep 1
  press_key "$key" 0.3
  sleep 0.3
  press_key Escape
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "$name: exit status $GAME_STATUS"
  grep -q '^# Replay script format 3:' "$rec" || fail "$name: the recording is not of script format 3"
  local held
  held="$(grep -c -E '^frame [0-9.e-]+ E$' "$rec" || true)"
  if [ "$want" = yes ]; then
    # Held for 0.3 s: several frames, the first of them the press.
    [ "$held" -ge 3 ] || fail "$name: $key was recorded as E in $held frames"
  else
    [ "$held" = 0 ] || fail "$name: $key, not bound to use, was recorded as E in $held frames"
  fi
  if [ "$want" = no ] && grep -q -E '^frame [0-9.e-]+ [A-Z]' "$rec"; then
    fail "$name: $key was recorded as another of the game's keys"
  fi
  game_lines >"$WORK/$name.game"
  "$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/$name.jsonl" "$rec" >"$WORK/$name.replay" ||
    fail "$name: the replay tool refused the recording"
  diff -u "$WORK/$name.game" "$WORK/$name.replay" || fail "$name: the replay's lines differ from the game's"
  [ "$(wc -l <"$WORK/$name.jsonl")" = "$(grep -c '^frame' "$rec")" ] ||
    fail "$name: the replay did not play every frame"
  echo "$name: $held frames with E"
}

check classic '[keys]\npreset = "classic"\n' e yes
check modern '[keys]\npreset = "modern"\n' e yes
check rebound '[keys]\nuse = ["F"]\n' f yes
check unbound_e '[keys]\nuse = ["F"]\n' e no
echo "ok"

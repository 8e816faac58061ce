# The real game answers the movement keys: walking, turning and strafing each
# change the view (the replay tests check the exact motion; a real window runs
# at its own frame times, so here only the change is checked).
source "$(dirname "$0")/lib.sh"
start_xvfb
start_game
sleep 1
screenshot "$WORK/0.png"

hold() {  # keys held together for a while, then released in reverse order
  local secs="$1"; shift
  xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
  for k in "$@"; do xdotool keydown "$k"; done
  sleep "$secs"
  for k in "$@"; do xdotool keyup "$k"; done
  sleep 1  # let the glide and the turn die down
}

step=0
for keys in "w" "d" "Alt_L d" "s" "a"; do
  # shellcheck disable=SC2086
  hold 0.4 $keys
  step=$((step + 1))
  screenshot "$WORK/$step.png"
  cmp -s "$WORK/$((step - 1)).png" "$WORK/$step.png" && fail "the view did not change for: $keys"
done

press_key Escape
wait_game 10
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "exit status $status"
echo "ok"

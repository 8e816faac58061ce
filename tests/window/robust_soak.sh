# Soak: the real game under Xvfb for 60 seconds of random key presses and
# releases (W A S D, both Alts, Space) sent by xdotool, then Escape. The game
# must stay up all along, close with status 0, write nothing on standard
# error, and write only its own lines, the shutdown line last.
# The key sequence comes from a seed (printed); RAYCASTER_ROBUST_SEED=N repeats it.
source "$(dirname "$0")/lib.sh"
seed="${RAYCASTER_ROBUST_SEED:-$(date +%s)}"
seconds="${RAYCASTER_SOAK_SECONDS:-60}"
echo "soak: seed $seed, $seconds s"
RANDOM="$seed"

start_xvfb
start_game
keys=(w a s d Alt_L Alt_R space)
held=(0 0 0 0 0 0 0)
presses=0
end=$(( $(date +%s%N) / 1000000 + seconds * 1000 ))
next_focus=0
while [ "$(( $(date +%s%N) / 1000000 ))" -lt "$end" ]; do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the soak (seed $seed)"
  # There is no window manager: focus the window now and then, in case.
  if [ "$(date +%s)" -ge "$next_focus" ]; then
    xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
    next_focus=$(( $(date +%s) + 5 ))
  fi
  k=$(( RANDOM % ${#keys[@]} ))
  if [ "${held[$k]}" = 1 ]; then
    xdotool keyup "${keys[$k]}"
    held[$k]=0
  else
    xdotool keydown "${keys[$k]}"
    held[$k]=1
    presses=$(( presses + 1 ))
  fi
  sleep "0.0$(( RANDOM % 10 ))$(( RANDOM % 10 ))"
done
for k in "${!keys[@]}"; do
  [ "${held[$k]}" = 1 ] && xdotool keyup "${keys[$k]}"
done
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the soak (seed $seed)"
echo "soak: $presses key presses"

press_key Escape
wait_game 20
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "exit status $status (seed $seed)"
[ -s "$WORK/stderr" ] && { cat "$WORK/stderr" >&2; fail "standard error is not empty (seed $seed)"; }

game_lines >"$WORK/lines"
load="TODO: don't do this, make it similar to the '@get' interface, and make the sizes not be constants because that's a bit schewpid in the year of our lord twenty twenty four"
head -n 4 "$WORK/lines" >"$WORK/start"
printf '%s\n' "$load" "$load" "$load" "TODO: IMPLEMENT CHECKING ASSETS LOADED CORRECTLY" | diff -u - "$WORK/start" ||
  fail "start-up lines differ (seed $seed)"
[ "$(tail -n 1 "$WORK/lines")" = "TODO: IMPLEMENT FREEING ASSETS" ] || fail "the shutdown line is not last (seed $seed)"
odd="$(sed -e '1,4d' -e '$d' "$WORK/lines" |
       grep -v -x -E 'Raycast hits|Raycast MISSES|TODO: implement picking up items\.' || true)"
[ -z "$odd" ] || fail "unexpected lines (seed $seed): $(echo "$odd" | head -n 3)"
echo "soak: $(wc -l <"$WORK/lines") lines of the game's own"
echo "ok"

# The real program where its window cannot open, or with its standard
# descriptors closed:
# - a display that nobody serves: one line on standard error with the
#   library's reason, status 1, none of the game's own lines, no crash;
# - no display named at all: one line saying so and how to run the game
#   without one, status 1, before anything is opened (no library log either);
# - standard input and output closed, on a real display: the game runs,
#   shows its window and closes on Escape with status 0.
source "$(dirname "$0")/lib.sh"

hold_unserved_display
n="$HELD_DISPLAY"
status=0
DISPLAY=":$n" timeout 30 "$RAYCASTER_BUILD/raycaster" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
[ "$status" = 1 ] || fail "display :$n: exit status $status"
[ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "display :$n: standard error is not one line"
grep -q -x 'raycaster: cannot open the window: ..*' "$WORK/stderr" || fail "display :$n: $(cat "$WORK/stderr")"
[ -z "$(game_lines)" ] || fail "display :$n: the game wrote its own lines"
echo "display :$n: $(cat "$WORK/stderr")"

status=0
(unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; exec timeout 30 "$RAYCASTER_BUILD/raycaster") \
  >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
expected="raycaster: cannot open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); to run without one: xvfb-run -a -s '-screen 0 1600x900x24' $RAYCASTER_BUILD/raycaster"
[ "$status" = 1 ] || fail "no display: exit status $status"
[ "$(cat "$WORK/stderr")" = "$expected" ] || fail "no display: standard error: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stdout" ] || fail "no display: something was opened and logged"
echo "no display: $(cat "$WORK/stderr")"

# With descriptor 1 closed the display connection would take it, and the
# game's lines would go into the X socket.
start_xvfb
(exec "$RAYCASTER_BUILD/raycaster" <&- >&-) 2>"$WORK/stderr" &
GAME_PID=$!
find_window || fail "closed standard input and output: no window"
sleep 0.5
press_key Escape
wait_game 20
[ "$GAME_STATUS" = 0 ] || fail "closed standard input and output: exit status $GAME_STATUS"
[ ! -s "$WORK/stderr" ] || fail "closed standard input and output: $(cat "$WORK/stderr")"
echo "closed standard input and output: runs, closes with status 0"
echo "ok"

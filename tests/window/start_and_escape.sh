# The real program in a real window: starts, shows its window, and closes on
# Escape with status 0 after its start-up and shutdown lines; and ends as
# cleanly on a signal, at any time, or when a reader of its output goes away.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_game
sleep 1
press_key Escape
wait_game 10
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "exit status $status"

expected="$WORK/expected"
{
  for _ in 1 2 3; do
    echo "TODO: don't do this, make it similar to the '@get' interface, and make the sizes not be constants because that's a bit schewpid in the year of our lord twenty twenty four"
  done
  echo "TODO: IMPLEMENT CHECKING ASSETS LOADED CORRECTLY"
  echo "TODO: IMPLEMENT FREEING ASSETS"
} >"$expected"
game_lines >"$WORK/actual"
diff -u "$expected" "$WORK/actual" || fail "standard output differs"

# SIGTERM, SIGINT and SIGHUP end the game as Escape does, at any time: with
# the window open (its shutdown line written, the recording finished with its
# closing line), and while it waits on a file at start-up (a script from a
# FIFO that nobody writes, a recording into a FIFO that nobody reads): status
# 0, nothing on standard error.
FIFO="$WORK/waits.fifo"
mkfifo "$FIFO"
# Waits until the game has the FIFO open (a reader), or waits to open it (a
# writer, tried again and again).
wait_on_fifo() {
  local fd
  for _ in $(seq 300); do
    for fd in /proc/"$GAME_PID"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$FIFO" ] && return 0
    done
    [ "$(cat "/proc/$GAME_PID/wchan" 2>/dev/null)" = hrtimer_nanosleep ] && return 0
    sleep 0.05
  done
  fail "the game never came to the FIFO"
}
for sig in TERM INT HUP; do
  rec="$WORK/$sig.script"
  start_game . --record "$rec"
  sleep 0.5
  kill -s "$sig" "$GAME_PID"
  wait_game 10
  [ "$GAME_STATUS" = 0 ] && [ ! -s "$WORK/stderr" ] || fail "SIG$sig in the window: status $GAME_STATUS"
  [ "$(game_lines | tail -n 1)" = "TODO: IMPLEMENT FREEING ASSETS" ] || fail "SIG$sig: no shutdown line"
  [[ "$(tail -n 1 "$rec")" == "# The recording ends here, after frame "[1-9]* ]] || fail "SIG$sig: the recording is not finished"
  for args in "--play $FIFO" "--record $FIFO"; do
    # shellcheck disable=SC2086
    "$RAYCASTER_BUILD/raycaster" $args >"$WORK/stdout" 2>"$WORK/stderr" &
    GAME_PID=$!
    wait_on_fifo
    kill -s "$sig" "$GAME_PID"
    wait_game 10
    [ "$GAME_STATUS" = 0 ] && [ ! -s "$WORK/stderr" ] || fail "SIG$sig while '$args' waits: status $GAME_STATUS"
  done
  echo "SIG$sig: ends the game in the window and while it waits on a file"
done

# A reader that goes away: the recording's ends the session with one line
# naming the file, status 1; standard output's only loses the lines that
# follow (one line says so) and the game plays on.
head -c 1 "$FIFO" >/dev/null &
status=0
timeout 30 "$RAYCASTER_BUILD/raycaster" --record "$FIFO" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
[ "$status" = 1 ] && [ "$(cat "$WORK/stderr")" = "$FIFO: cannot write the recording: Broken pipe" ] ||
  fail "a recording's reader went away: status $status, $(cat "$WORK/stderr")"
head -n 1 "$FIFO" >/dev/null &
"$RAYCASTER_BUILD/raycaster" >"$FIFO" 2>"$WORK/stderr" &
GAME_PID=$!
find_window || fail "standard output's reader went away: no window"
sleep 1
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "standard output's reader went away: status $GAME_STATUS"
[ "$(cat "$WORK/stderr")" = "raycaster: standard output: Broken pipe; its lines are dropped from now on" ] ||
  fail "standard output's reader went away: $(cat "$WORK/stderr")"
echo "readers that go away: the recording's ends it, standard output's does not"
echo "ok"

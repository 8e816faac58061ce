# The real program in a real window: starts, shows its window, and closes on
# Escape with status 0 after its start-up and shutdown lines.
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
echo "ok"

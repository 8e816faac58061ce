# The real game under Xvfb with each damaged or odd "assets/missing.png" of
# the table (made here by robust-bad-png): a file that converts gives a
# window showing exactly what the headless replay draws from the same file,
# and closes on Escape with status 0; any other file stops the game with
# status 1, exactly one line on standard error (the same line the replay
# gives), and none of the game's own lines. The game and the replay tool run
# from a folder of their own, with no fallback image beside them and no data
# folder, so that the start folder's file is the only one; where there is
# none they name every place they looked. The game's sounds lie beside it, as
# they do in the build tree, so that a sound missing says nothing here.
source "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/bin/assets"
cp "$RAYCASTER_BUILD/raycaster" "$RAYCASTER_BUILD/raycaster-replay" "$WORK/bin/"
cp -r "$RAYCASTER_BUILD/assets/sounds" "$WORK/bin/assets/"
export RAYCASTER_GAME="$WORK/bin/raycaster"
bad="$RAYCASTER_BUILD/robust-bad-png"
check="$RAYCASTER_BUILD/window-check"
start_xvfb

failures=0
while IFS=$'\t' read -r outcome name; do
  dir="$WORK/case"
  rm -rf "$dir"
  mkdir -p "$dir/assets"
  "$bad" write "$name" "$dir/assets/missing.png"

  # What the headless replay makes of the same file.
  printf 'frame 0.016666668\n' >"$WORK/one.script"
  replay_status=0
  (cd "$dir" && "$WORK/bin/raycaster-replay" --frames "$WORK/replay" "$WORK/one.script") \
    >"$WORK/replay.out" 2>"$WORK/replay.err" || replay_status=$?

  if [ "$outcome" = loads ]; then
    [ "$replay_status" = 0 ] || { echo "$name: the replay ended with $replay_status" >&2; failures=$((failures + 1)); continue; }
    start_game "$dir"
    sleep 1.5
    screenshot "$WORK/shot.png"
    same=1
    "$check" scaled "$WORK/shot.png" "$WORK/replay/frame-000001.png" 2>"$WORK/check.err" || same=0
    press_key Escape
    wait_game 20
    status="$GAME_STATUS"
    last="$(game_lines | tail -n 1)"
    if [ "$status" != 0 ] || [ -s "$WORK/stderr" ] || [ "$last" != "TODO: IMPLEMENT FREEING ASSETS" ] || [ "$same" != 1 ]; then
      echo "$name: status $status, last line '$last', window like the replay: $same" >&2
      cat "$WORK/stderr" "$WORK/check.err" >&2
      failures=$((failures + 1))
    else
      echo "$name: converted, runs"
    fi
  else
    status=0
    (cd "$dir" && exec timeout 30 "$RAYCASTER_GAME") >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
    expected="assets/missing.png: $("$bad" fault "$name")"
    [ "$name" = absent ] &&
      expected="assets/missing.png: not found; looked for $dir/assets/missing.png, $WORK/bin/assets/missing.png and $WORK/share/raycaster/missing.png"
    if [ "$status" != 1 ] || [ "$(wc -l <"$WORK/stderr")" != 1 ] || [ "$(cat "$WORK/stderr")" != "$expected" ] ||
       [ "$replay_status" != 1 ] || [ "$(cat "$WORK/replay.err")" != "$expected" ] || [ -n "$(game_lines)" ]; then
      echo "$name: status $status (replay $replay_status); standard error:" >&2
      cat "$WORK/stderr" >&2
      echo "expected: $expected (the replay: $(cat "$WORK/replay.err"))" >&2
      failures=$((failures + 1))
    else
      echo "$name: stops with '$expected'"
    fi
  fi
done < <("$bad" list)

[ "$failures" = 0 ] || fail "$failures case(s) misbehaved"
echo "ok"

# The game installed into a temporary prefix and started from a folder with
# no assets/ of its own: it finds the installed fallback image, shows the same
# first frame as the replay, and closes on Escape with status 0; given an
# installed example level it shows that level as the replay draws it. From a
# folder with a damaged assets/missing.png it stops as ever, naming that file.
# The installed replay tool, started there too, finds the installed image as
# the game does and replays a recording as the build tree's tool does. The
# installed game finds its sounds in the data folder too, so it says nothing
# on standard error. The build tree's game, started in a folder with no
# assets/, takes the copy beside it.
source "$(dirname "$0")/lib.sh"
prefix="$WORK/prefix"
cmake --install "$RAYCASTER_BUILD" --prefix "$prefix" >"$WORK/install.log" ||
  { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
for f in bin/raycaster bin/raycaster-replay share/raycaster/missing.png share/raycaster/sounds/shot.wav \
         share/applications/raycaster.desktop share/icons/hicolor/scalable/apps/raycaster.svg \
         share/man/man6/raycaster.6.gz share/man/man6/raycaster-replay.6.gz \
         share/raycaster/levels/small.tmx share/raycaster/levels/keep.tmx share/raycaster/levels/textures.tsx \
         share/raycaster/levels/textures/bricks.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
export RAYCASTER_GAME="$prefix/bin/raycaster"

# The first frame as the replay draws it with the repository's image.
printf 'frame 0.016666668\n' >"$WORK/one.script"
"$RAYCASTER_BUILD/raycaster-replay" --frames "$WORK/replay" "$WORK/one.script" >/dev/null

mkdir -p "$WORK/elsewhere"
start_xvfb
start_game "$WORK/elsewhere"
sleep 1.5
screenshot "$WORK/shot.png"
"$RAYCASTER_BUILD/window-check" scaled "$WORK/shot.png" "$WORK/replay/frame-000001.png" ||
  fail "the installed game's window differs from the replay's first frame"
press_key Escape
wait_game 20
status="$GAME_STATUS"
[ "$status" = 0 ] || fail "the installed game ended with status $status"
[ ! -s "$WORK/stderr" ] || fail "the installed game wrote to standard error"
[ "$(game_lines | tail -n 1)" = "TODO: IMPLEMENT FREEING ASSETS" ] || fail "the shutdown line is missing"

# A damaged file in the start folder is reported, not passed over.
mkdir -p "$WORK/damaged/assets"
echo "not a picture" >"$WORK/damaged/assets/missing.png"
status=0
(cd "$WORK/damaged" && exec timeout 30 "$RAYCASTER_GAME") >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
[ "$status" = 1 ] && [ "$(cat "$WORK/stderr")" = "assets/missing.png: not a PNG image" ] ||
  fail "a damaged start-folder file gave status $status"

# A real recording: the installed tool started elsewhere gives the trace and
# the lines the build tree's tool gives from the repository.
recording="$PWD/tests/recordings/walls_and_turns.script"
status=0
(cd "$WORK/elsewhere" && exec "$prefix/bin/raycaster-replay" --trace "$WORK/installed.jsonl" "$recording") \
  >"$WORK/installed.out" 2>"$WORK/stderr" || status=$?
[ "$status" = 0 ] && [ ! -s "$WORK/stderr" ] ||
  fail "the installed replay tool, started without assets/, gave status $status: $(cat "$WORK/stderr")"
"$RAYCASTER_BUILD/raycaster-replay" --trace "$WORK/repo.jsonl" "$recording" >"$WORK/repo.out"
cmp -s "$WORK/installed.jsonl" "$WORK/repo.jsonl" && cmp -s "$WORK/installed.out" "$WORK/repo.out" ||
  fail "the installed replay tool, started elsewhere, replays walls_and_turns.script otherwise"

# The installed game on an installed example level, from elsewhere: its
# follower comes closer frame by frame, so the game plays 300 idle frames and
# the window shows one of them as the replay draws it in levels/small.tmx
# (whose first frame is not the built-in level's).
for _ in $(seq 300); do echo "frame 0.016666668"; done >"$WORK/idle.script"
"$RAYCASTER_BUILD/raycaster-replay" --level levels/small.tmx --frames "$WORK/level" "$WORK/idle.script" >/dev/null
cmp -s "$WORK/level/frame-000001.png" "$WORK/replay/frame-000001.png" &&
  fail "small.tmx's first frame is the built-in level's"
start_game "$WORK/elsewhere" --level "$prefix/share/raycaster/levels/small.tmx" --play "$WORK/idle.script"
sleep 1.5
screenshot "$WORK/shot.png"
frame_shown "$WORK/shot.png" "$WORK/level" 300 300 >/dev/null ||
  fail "the installed game in the installed small.tmx shows no frame of the replay in levels/small.tmx"
wait_game 20
[ "$GAME_STATUS" = 0 ] && [ ! -s "$WORK/stderr" ] ||
  fail "the installed game in the installed small.tmx ended with status $GAME_STATUS: $(cat "$WORK/stderr")"

RAYCASTER_GAME="$RAYCASTER_BUILD/raycaster" start_game "$WORK/elsewhere"
sleep 1.5
screenshot "$WORK/shot.png"
"$RAYCASTER_BUILD/window-check" scaled "$WORK/shot.png" "$WORK/replay/frame-000001.png" ||
  fail "the build tree's game, started elsewhere, differs from the replay's first frame"
press_key Escape
wait_game 20
[ "$GAME_STATUS" = 0 ] && [ ! -s "$WORK/stderr" ] ||
  fail "the build tree's game, started elsewhere, ended with status $GAME_STATUS"
echo "ok"

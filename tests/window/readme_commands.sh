# The README's first commands as a new user types them: `scripts/run`,
# `scripts/run --level levels/keep.tmx` and the episode's
# `scripts/run --level levels/episode/1-gate.tmx` (here with --record, so that the
# frames are known) open the game under Xvfb; F12 saves the window; and that
# screenshot is, pixel for pixel, one of the pictures that
# `raycaster-replay --window` draws of the same frames. The replay tool's
# pictures are held to the level file's own facts elsewhere (level-facts), so
# a level whose walls are lost in the window fails here.
source "$(dirname "$0")/lib.sh"
root="$(pwd)"
[ "$(cd "$RAYCASTER_BUILD/.." && pwd)" = "$root" ] && [ "$(basename "$RAYCASTER_BUILD")" = build ] ||
  { echo "skipped: scripts/run builds and runs build/ of the repository, not $RAYCASTER_BUILD"; exit 0; }
export RAYCASTER_GAME="$root/scripts/run"

# The screenshot files in the repository's root (where scripts/run starts
# the game), taken away again by the test.
shots_before="$(ls "$root"/screenshot-[0-9]*.png 2>/dev/null || true)"
new_shot() { comm -13 <(echo "$shots_before" | sort) <(ls "$root"/screenshot-[0-9]*.png 2>/dev/null | sort); }
made=()
trap 'rc=$?; rm -f "${made[@]}"; (exit $rc); cleanup' EXIT

play_and_check() {  # NAME [ARGUMENT...]
  local name="$1" rec="$WORK/$1.script" shot="" found=""
  shift
  start_game . "$@" --record "$rec"
  sleep 2
  press_key F12 0.3
  for _ in $(seq 100); do
    shot="$(new_shot | head -n 1)"
    [ -n "$shot" ] && break
    sleep 0.1
  done
  [ -n "$shot" ] || fail "$name: F12 saved no screenshot in $root"
  made+=("$shot")
  sleep 0.5
  press_key Escape
  wait_game 20
  [ "$GAME_STATUS" = 0 ] || fail "$name: exit status $GAME_STATUS"
  mv "$shot" "$WORK/$name.png"

  # A recording made in a level names the level itself.
  "$RAYCASTER_BUILD/raycaster-replay" --window "$WORK/$name-window" "$rec" >/dev/null ||
    fail "$name: the replay tool did not play the recording"
  found="$(picture_shown "$WORK/$name.png" "$WORK/$name-window")" || found=""
  [ -n "$found" ] || fail "$name: the screenshot is none of the replay's pictures of the same frames"
  echo "$name: the screenshot is $(basename "$found") of the replay"
}

start_xvfb
play_and_check built_in
play_and_check keep --level levels/keep.tmx
play_and_check episode --level levels/episode/1-gate.tmx
[ -z "$(new_shot)" ] || fail "screenshots left behind: $(new_shot)"
echo "ok"

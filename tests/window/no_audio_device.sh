# The game where no audio device opens (`raycaster --play
# tests/replays/walk_to_wall.script` on a machine with no sound card): one
# line on standard error says so, and the game plays on in silence, writing
# the lines the replay tool writes for the walk (the pistol picked up, the
# shot) and ending with status 0. With a device (ALSA's null one) the same
# walk plays its sounds and says nothing on standard error; with [sound]
# enabled = false no device is asked for, and nothing is said either.
source "$(dirname "$0")/lib.sh"
script=tests/replays/walk_to_wall.script
"$RAYCASTER_BUILD/raycaster-replay" "$script" >"$WORK/replay.out" || fail "the replay tool did not play $script"

play() {
  start_game . "$@" --play "$script"
  wait_game 30
  [ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS ($*)"
  game_lines | diff "$WORK/replay.out" - >&2 || fail "the game's lines differ from the replay tool's ($*)"
}

start_xvfb
play
[ ! -s "$WORK/stderr" ] || fail "with an audio device the game wrote to standard error: $(cat "$WORK/stderr")"
grep -q "AUDIO: Device initialized successfully" "$WORK/stdout" || fail "the audio device did not open"

mkdir -p "$WORK/config/raycaster"
printf '[sound]\nenabled = false\n' >"$WORK/config/raycaster/settings.toml"
use_no_audio_device
play
[ ! -s "$WORK/stderr" ] || fail "with the sound off the game wrote to standard error: $(cat "$WORK/stderr")"
grep -q "AUDIO:" "$WORK/stdout" && fail "with the sound off the game asked for an audio device"
rm "$WORK/config/raycaster/settings.toml"

play
[ "$(cat "$WORK/stderr")" = "no audio device: playing on in silence" ] ||
  fail "with no audio device standard error is not the one line: $(cat "$WORK/stderr")"
echo "ok"

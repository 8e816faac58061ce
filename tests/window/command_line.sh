# The game's command line, checked before any window opens: --help, unknown
# arguments, a recording that cannot be written, a script that is refused with
# the replay tool's own error line. No display is used: nothing here may get
# as far as a window.
source "$(dirname "$0")/lib.sh"
game="$RAYCASTER_BUILD/raycaster"
unset DISPLAY

# Runs the game with arguments; sets status, and out and err (the game's
# standard output and error).
run() {
  status=0
  "$game" "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
  out="$(cat "$WORK/out")"
  err="$(cat "$WORK/err")"
}

run --help
[ "$status" = 0 ] || fail "--help: exit status $status"
for word in "--record FILE" "--play FILE" "--settings FILE" "--print-settings" "--level MAP" "F1" "F11" "F12" "Escape"; do
  grep -q -F -e "$word" "$WORK/out" || fail "--help does not mention $word"
done
[ -z "$err" ] || fail "--help wrote to standard error"

echo "keep me" >"$WORK/kept.script"
for args in "--fullscreen" "somefile" "--record" "--play" "--record $WORK/kept.script --bogus" \
            "--record $WORK/kept.script --play $WORK/kept.script"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] || fail "'$args': exit status $status, not 2"
  [ "$(head -n 1 "$WORK/err" | cut -c1-11)" = "raycaster: " ] || fail "'$args': $err"
  grep -q -F -e "--record FILE" "$WORK/err" || fail "'$args': no usage"
  [ -z "$out" ] || fail "'$args': wrote to standard output"
done
[ "$(cat "$WORK/kept.script")" = "keep me" ] || fail "a bad command line emptied the recording's file"

run --record "$WORK/no/such/folder/session.script"
[ "$status" = 1 ] || fail "unwritable recording: exit status $status, not 1"
[ "$err" = "$WORK/no/such/folder/session.script: cannot write the recording: No such file or directory" ] ||
  fail "unwritable recording: $err"
[ -z "$out" ] || fail "unwritable recording: the game got as far as starting"

# A recording never writes over the game's own inputs, whatever the name it is
# given; each is refused in one line, status 2, before the window opens.
# Each case: what the file is, the arguments before --record, the file given
# to it.
ln -s "$PWD/assets/missing.png" "$WORK/link.png"
printf '[view]\n' >"$WORK/settings.toml"
tile="$(sed -n 's/.*<image [^>]*source="\([^"]*\)".*/\1/p' levels/textures.tsx | head -n 1)"
inputs=(assets/missing.png "$WORK/settings.toml" levels/small.tmx levels/textures.tsx "levels/$tile")
sums="$(sha256sum "${inputs[@]}")"
while IFS='|' read -r what before target; do
  # shellcheck disable=SC2086
  run $before --record "$target"
  [ "$status" = 2 ] || fail "--record $target: exit status $status, not 2"
  [ "$err" = "$target: is $what; the recording would overwrite it" ] || fail "--record $target: $err"
  # (Reading a level's images, the library logs them.)
  [ -z "$(grep -v -E '^(INFO|WARNING): ' "$WORK/out")" ] || fail "--record $target: the game got as far as starting"
done <<CASES
the game's fallback image||assets/missing.png
the game's fallback image||./assets/../assets/missing.png
the game's fallback image||$WORK/link.png
the game's settings file|--settings $WORK/settings.toml|$WORK/settings.toml
a file of the level|--level levels/small.tmx|levels/small.tmx
a file of the level|--level levels/small.tmx|levels/textures.tsx
a file of the level|--level levels/small.tmx|levels/$tile
CASES
[ "$(sha256sum "${inputs[@]}")" = "$sums" ] || fail "a recording wrote over one of the game's inputs"

# Scripts the game refuses as the replay tool does (same line, status 2): a bad
# one, a missing one, one from a closed standard input; and one with no frames,
# which the game has nothing to play of.
printf 'frame 0.016\nframe soon W\n' >"$WORK/bad.script"
printf '# nothing but a comment\n' >"$WORK/empty.script"
status=0
"$game" --play - <&- >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" = 2 ] || fail "--play - with standard input closed: exit status $status, not 2"
[ "$(cat "$WORK/err")" = "-:0: cannot read the script: standard input is closed" ] ||
  fail "--play - with standard input closed: $(cat "$WORK/err")"
run --play "$WORK/empty.script"
[ "$status" = 2 ] || fail "--play of no frames: exit status $status, not 2"
[ "$err" = "$WORK/empty.script: the script has no frame lines, so there is nothing to play" ] ||
  fail "--play of no frames: $err"

# A recording cut short (no closing line) is played after one line saying
# so, the same line as the replay tool's; here the missing display stops it next.
head -n 5 tests/recordings/pickup_and_shots.script >"$WORK/cut.script"
run --play "$WORK/cut.script"
[ "$(head -n 1 "$WORK/err")" = "$WORK/cut.script: the recording was cut short after frame 2; playing the frames it has" ] &&
  [ "$status" = 1 ] || fail "--play of a cut recording: status $status, $err"

# "--" ends the options: a file may begin with "-". A name with a newline is
# shown escaped, so that the error stays one line.
cp "$WORK/bad.script" "$WORK/-x"
status=0
(cd "$WORK" && "$game" --play -- -x) >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" = 2 ] && [ "$(cat "$WORK/err")" = "-x:2: frame time must be a decimal number, not 'soon'" ] ||
  fail "--play -- -x: status $status, $(cat "$WORK/err")"
run --play "$WORK/two
lines.script"
[ "$status" = 2 ] && [ "$err" = "$WORK/two\nlines.script:0: cannot read the script: No such file or directory" ] ||
  fail "a name with a newline: status $status, $err"
run -- --play "$WORK/bad.script"
[ "$status" = 2 ] && grep -q -F "unknown argument '--play'" "$WORK/err" || fail "-- --play: status $status, $err"

for script in "$WORK/bad.script" "$WORK/missing.script"; do
  run --play "$script"
  [ "$status" = 2 ] || fail "--play $script: exit status $status, not 2"
  tool_status=0
  "$RAYCASTER_BUILD/raycaster-replay" "$script" >/dev/null 2>"$WORK/tool_err" || tool_status=$?
  [ "$tool_status" = 2 ] || fail "the replay tool gave status $tool_status"
  [ "$err" = "$(cat "$WORK/tool_err")" ] || fail "--play $script: '$err', the replay tool: '$(cat "$WORK/tool_err")'"
  [ -z "$out" ] || fail "--play $script: the game got as far as starting"
done
# The printed defaults are a settings file the game takes: it gets as far as
# opening its window (which it cannot do here: status 1, not 2).
run --print-settings
[ "$status" = 0 ] || fail "--print-settings: exit status $status"
cp "$WORK/out" "$WORK/defaults.toml"
grep -q -F 'preset = "classic"' "$WORK/defaults.toml" || fail "--print-settings: no preset"
run --settings "$WORK/defaults.toml"
[ "$status" = 1 ] || fail "the printed defaults were refused: $err"

# A bad settings file, named or found in the config folder, stops the game
# before its window, with one line FILE:LINE: and status 2.
printf '[keys]\nforward = ["W"]\nfire = ["w"]\n' >"$WORK/twice.toml"
mkdir -p "$XDG_CONFIG_HOME/raycaster"
printf '[view]\nhud = "yes"\n' >"$XDG_CONFIG_HOME/raycaster/settings.toml"
for args in "--settings $WORK/twice.toml" "--settings $WORK/none.toml" "" "--record $WORK/kept.script"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] || fail "'$args': a bad settings file gave exit status $status, not 2"
  [ "$(echo "$err" | wc -l)" = 1 ] || fail "'$args': more than one line: $err"
  [ -z "$out" ] || fail "'$args': the game got as far as starting"
done
run --settings "$WORK/twice.toml"
[ "$err" = "$WORK/twice.toml:3: key \"W\" is bound to both forward and fire" ] || fail "bad settings: $err"
run
[ "$err" = "$XDG_CONFIG_HOME/raycaster/settings.toml:2: view.hud must be true or false" ] || fail "bad default file: $err"
[ "$(cat "$WORK/kept.script")" = "keep me" ] || fail "a bad settings file emptied the recording's file"
rm "$XDG_CONFIG_HOME/raycaster/settings.toml"
# A syntax fault is said in plain words: here a string left open on line 3.
printf '[view]\nhud = true\nscale = "fit\nfps = 60\n' >"$WORK/open.toml"
run --settings "$WORK/open.toml"
[ "$status" = 2 ] || fail "an unclosed string: exit status $status, not 2"
[ "$err" = "$WORK/open.toml:3: a string is not closed: end it with \" on the same line" ] ||
  fail "an unclosed string: '$err'"
[ -z "$out" ] || fail "an unclosed string: the game got as far as starting"


# A bad level is refused before the window opens, with the replay tool's line.
printf '<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">\n</map>\n' >"$WORK/bad.tmx"
printf 'frame 0.016\n' >"$WORK/one.script"
for level in "$WORK/bad.tmx" "$WORK/none.tmj"; do
  for play in "" "--play $WORK/one.script"; do
    # shellcheck disable=SC2086
    run --level "$level" $play
    [ "$status" = 2 ] || fail "--level $level $play: exit status $status, not 2"
    tool_status=0
    "$RAYCASTER_BUILD/raycaster-replay" --level "$level" "$WORK/one.script" >/dev/null 2>"$WORK/tool_err" ||
      tool_status=$?
    [ "$tool_status" = 2 ] || fail "--level $level: the replay tool gave status $tool_status"
    [ "$err" = "$(cat "$WORK/tool_err")" ] || fail "--level $level: '$err', the replay tool: '$(cat "$WORK/tool_err")'"
    [ -z "$out" ] || fail "--level $level $play: the game got as far as starting"
  done
done
echo "ok"

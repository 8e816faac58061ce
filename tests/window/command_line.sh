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
for word in "--record FILE" "--play FILE" "F11" "F12" "Escape"; do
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

printf 'frame 0.016\nframe soon W\n' >"$WORK/bad.script"
for script in "$WORK/bad.script" "$WORK/missing.script"; do
  run --play "$script"
  [ "$status" = 2 ] || fail "--play $script: exit status $status, not 2"
  tool_status=0
  "$RAYCASTER_BUILD/raycaster-replay" "$script" >/dev/null 2>"$WORK/tool_err" || tool_status=$?
  [ "$tool_status" = 2 ] || fail "the replay tool gave status $tool_status"
  [ "$err" = "$(cat "$WORK/tool_err")" ] || fail "--play $script: '$err', the replay tool: '$(cat "$WORK/tool_err")'"
  [ -z "$out" ] || fail "--play $script: the game got as far as starting"
done
echo "ok"

# The HUD in the real window, recorded: the crosshair and the pistol over the
# view, F1's help while held. The recording starts with the HUD's commands,
# and the replay tool's picture of the window (--window) is the window's own
# last picture, but for the odd pixel the graphics card rounds its own way.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"
rec="$WORK/session.script"
printf '[view]\nhud = true\nfps_counter = true\n' >"$WORK/hud.toml"
# A pistol in hand from the first frame: a recording that starts with one.
start_xvfb
start_game . --settings "$WORK/hud.toml" --record "$rec"
sleep 1
press_key space
sleep 0.5
screenshot "$WORK/hud.png"
xdotool windowfocus "$WINDOW_ID" 2>/dev/null || true
xdotool keydown F1
sleep 0.4
screenshot "$WORK/help.png"
xdotool keyup F1
sleep 0.3
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

[ "$(sed -n '4p;5p' "$rec" | tr '\n' ' ')" = "hud on fps_counter on " ] ||
  fail "the recording does not start with the HUD's commands: $(head -n 6 "$rec")"
"$RAYCASTER_BUILD/raycaster-replay" --window "$WORK/window" "$rec" >/dev/null
frames=$(grep -c '^frame' "$rec")
# The window's last picture before F1 is one of the replay's pictures.
found=""
for ((n = frames; n > 0; n--)); do
  f="$(printf '%s/window/frame-%06d.png' "$WORK" "$n")"
  if "$check" near "$WORK/hud.png" "$f" 2>/dev/null; then found="$f"; break; fi
done
[ -n "$found" ] || fail "no picture of the replay's window is the window's HUD"
echo "the window's HUD is $(basename "$found") of $frames"
# F1 darkens the middle of the view behind the keys.
"$check" near "$WORK/help.png" "$found" 2>/dev/null && fail "F1 showed no help"
echo "ok"

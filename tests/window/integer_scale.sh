# scale = "integer": in a window of any size the frame is drawn at the largest
# whole multiple that fits, each pixel a square block, centred on the
# background; at 1600 x 900 the picture is as designed.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"
printf 'frame 0.016666668\n' | "$RAYCASTER_BUILD/raycaster-replay" --frames "$WORK/replay" - >/dev/null
frame="$WORK/replay/frame-000001.png"
printf '[view]\nscale = "integer"\nfps = 30\n' >"$WORK/integer.toml"

start_xvfb 2560x1440
start_game . --settings "$WORK/integer.toml"
wait_size 1600x900
screenshot "$WORK/designed.png"
"$check" scaled "$WORK/designed.png" "$frame" || fail "at 1600 x 900 the picture is not as designed"
for size in "1920 1080 2" "1000 700 1" "2400 1350 3"; do
  set -- $size
  xdotool windowmove "$WINDOW_ID" 0 0
  xdotool windowsize "$WINDOW_ID" "$1" "$2"
  wait_size "${1}x$2"
  screenshot "$WORK/$1.png"
  "$check" integer "$WORK/$1.png" "$frame" "$3" || fail "$1 x $2: not the frame times $3, centred"
done
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
echo "ok"

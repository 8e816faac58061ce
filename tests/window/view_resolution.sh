# [view] resolution = "window": the 3D view has the window's own pixels and is
# copied into the window 1:1, with no scaling pass. In a 1600 x 900 window it is
# the replay tool's --size 1600x900 frame pixel for pixel; fullscreen (F11) on a
# 1920 x 1080 screen the view is made again at 1920 x 1080 and the window, and
# its F12 screenshot, is the replay tool's --size 1920x1080 frame; back from
# fullscreen, the 1600 x 900 frame again; with the HUD on, the view with the
# crosshair laid over it.
source "$(dirname "$0")/lib.sh"
check="$RAYCASTER_BUILD/window-check"
for size in 1600x900 1920x1080; do
  printf 'frame 0.016666668\n' | "$RAYCASTER_BUILD/raycaster-replay" --size "$size" --frames "$WORK/$size" - >/dev/null ||
    fail "the replay tool drew no $size frame"
done
printf '[view]\nresolution = "window"\n' >"$WORK/window.toml"
run="$WORK/run"
mkdir -p "$run/assets"
cp assets/missing.png "$run/assets/"

start_xvfb 1920x1080
start_wm
start_game "$run" --settings "$WORK/window.toml"
sleep 3  # the window manager places the window
wait_size 1600x900 "opened on a 1920 x 1080 screen"
screenshot "$WORK/window.png"
"$check" same "$WORK/window.png" "$WORK/1600x900/frame-000001.png" ||
  fail "the 1600 x 900 window is not the 1600 x 900 view 1:1"

press_key F11 0.1
wait_size 1920x1080 "fullscreen on a 1920 x 1080 screen"
screenshot "$WORK/fullscreen.png"
"$check" same "$WORK/fullscreen.png" "$WORK/1920x1080/frame-000001.png" ||
  fail "fullscreen is not the 1920 x 1080 view 1:1"
press_key F12 0.3
for _ in $(seq 100); do
  [ -f "$run/screenshot-001.png" ] && break
  sleep 0.1
done
[ -f "$run/screenshot-001.png" ] || fail "no screenshot-001.png within 10 s of pressing F12"
"$check" same "$run/screenshot-001.png" "$WORK/1920x1080/frame-000001.png" ||
  fail "the F12 screenshot is not the 1920 x 1080 view"

press_key F11 0.1
wait_size 1600x900 "back from fullscreen"
screenshot "$WORK/again.png"
"$check" same "$WORK/again.png" "$WORK/1600x900/frame-000001.png" ||
  fail "back from fullscreen the window is not the 1600 x 900 view 1:1"
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

# With the HUD the crosshair is laid over the view, scaled from the 1600 x 900
# picture as in any other window (its 15-pixel arms 18 window pixels long
# about the centre, (960, 540)), and the view shows unchanged everywhere else.
printf '[view]\nresolution = "window"\nhud = true\n' >"$WORK/hud.toml"
start_game "$run" --settings "$WORK/hud.toml"
sleep 3
press_key F11 0.1
wait_size 1920x1080 "fullscreen with the HUD"
screenshot "$WORK/hud.png"
"$check" over "$WORK/hud.png" "$WORK/1920x1080/frame-000001.png" 936 516 984 564 ||
  fail "with the HUD the window is not the 1920 x 1080 view with the crosshair over it"
press_key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS (with the HUD)"
echo "ok"

# The gamepad through the real raylib and SDL2: a virtual game controller
# (SDL_JoystickAttachVirtualEx) walks, turns, fires, opens the map, is pulled
# out and plugged in again (tests/window/gamepad_check.cpp).
source "$(dirname "$0")/lib.sh"
start_xvfb
"$RAYCASTER_BUILD/gamepad-check" || fail "the virtual gamepad's check failed"

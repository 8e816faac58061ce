// The gamepad through the real library: a virtual SDL2 game controller,
// attached before the window opens, pushed, pulled out and plugged in again,
// read by the game's own GamepadInput. Run under Xvfb; prints "ok" or the
// first thing that is not as it should be, and exits 0 or 1.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>

#include <raylib.h>

#include "window/gamepad_input.hpp"

namespace {

// Passed to every read below and used again in the expected turn, so both sides of that comparison
// cover the same time step.
constexpr float DT = 1.0f / 60.0f;
int faults = 0;

// Reports a failed check and carries on, so one run can list several faults; main turns the count
// into the exit status.
void expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++faults;
}

// A few frames, so that the library takes in the controller's events.
void frames(int n = 5) {
    // raylib polls its input in EndDrawing, so a change made to the virtual pad reaches a reading
    // only after frames have been drawn.
    for (int i = 0; i < n; ++i) {
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
    }
}

// Returns null if either attaching or opening fails. The axis and button counts span SDL's whole
// controller enums, because main uses those enum values directly as raw joystick indices.
SDL_Joystick* attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "raycaster test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    return SDL_JoystickOpen(index);
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "FAIL: SDL: %s\n", SDL_GetError());
        return 1;
    }
    SetTraceLogLevel(LOG_WARNING);
    SDL_Joystick* stick = attach();
    if (!stick) {
        std::fprintf(stderr, "FAIL: no virtual joystick: %s\n", SDL_GetError());
        return 1;
    }
    InitWindow(320, 180, "gamepad check");
    frames();
    expect(IsGamepadAvailable(0), "the virtual pad is not available");

    rc::GamepadSettings settings;
    settings.enabled = true;
    const rc::GamepadInput pad(settings);
    // SDL's vertical axes are negative upwards, so -32768 is the stick fully up and must read as
    // forward = +1.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, 1);
    frames();
    rc::GamepadReading r = pad.read(DT);
    expect(std::fabs(r.forward - 1.0f) < 1e-3f, "the left stick pushed up does not walk forwards");
    expect(std::fabs(r.side) < 1e-3f, "the left stick strafes when only pushed up");
    // The turn is an amount for this step, not a rate: full deflection gives GAMEPAD_TURN_RATE /
    // 60.
    expect(std::fabs(r.turn - static_cast<float>(rc::GAMEPAD_TURN_RATE * DT)) < 1e-4f,
           "the right stick pushed right does not turn right at the full rate");
    expect(r.held[static_cast<int>(rc::Action::FIRE)], "the right trigger pulled does not fire");
    expect(r.held[static_cast<int>(rc::Action::MAP)], "Y does not switch the map");

    // The trigger is let go before A is pressed, so that FIRE in the next reading can come only
    // from A. Both sticks stay deflected.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    frames();
    r = pad.read(DT);
    expect(r.held[static_cast<int>(rc::Action::FIRE)], "A does not fire");
    expect(!r.held[static_cast<int>(rc::Action::MAP)], "Y let go still switches the map");
    expect(!r.held[static_cast<int>(rc::Action::USE)], "A uses");

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1);
    frames();
    r = pad.read(DT);
    expect(r.held[static_cast<int>(rc::Action::USE)], "X does not use");
    expect(!r.held[static_cast<int>(rc::Action::FIRE)], "X fires");
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 0);

    // Pulled out: nothing is read; plugged in again: it is read again.
    SDL_JoystickClose(stick);
    // This call takes a device index, not the opened handle; 0 means the virtual pad must be first
    // in SDL's list.
    SDL_JoystickDetachVirtual(0);
    frames();
    r = pad.read(DT);
    expect(!IsGamepadAvailable(0), "the pad pulled out is still available");
    // The sticks were never centred before the pad went, so zero forward and turn show that its
    // last values are not kept.
    expect(r.forward == 0.0f && r.turn == 0.0f && !r.held[static_cast<int>(rc::Action::FIRE)],
           "the pad pulled out is still read");
    stick = attach();
    // These frames let raylib take in the new pad before its axis moves; the next ones bring in
    // the movement. The same GamepadInput object reads it.
    frames();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames();
    r = pad.read(DT);
    expect(std::fabs(r.side - 1.0f) < 1e-3f, "the pad plugged in again does not strafe");

    CloseWindow();
    if (faults == 0) std::puts("ok");
    return faults == 0 ? 0 : 1;
}

// What a frame reads of the clock, the keyboard and the analog devices. The
// game's steps read the frame time, the keys and the turn and move amounts
// here, never from the graphics library itself, so that a run can stand in
// between: the real window caps the frame time, maps the player's keys onto
// the game's own, adds the mouse and the gamepad, and plays a script back.
// With no source set, the time and the keys are the library's own answers
// and the amounts are zero (the benchmark and the tests).
#pragma once

namespace rc {

// Walking and strafing amounts, each from -1 to 1: the fraction of the full
// acceleration along the facing vector and towards the screen's right.
struct MoveAmount {
    float forward = 0.0f;
    float side = 0.0f;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual float frame_time() = 0;
    virtual bool key_down(int key) = 0;
    virtual bool key_pressed(int key) = 0;
    // Radians the view turns right in this frame on top of the keys' turning.
    virtual float turn_amount() { return 0.0f; }
    virtual MoveAmount move_amount() { return {}; }
};

// The source stays with its owner, which sets it back to null before it goes.
void set_input_source(InputSource* source);

float frame_time();
bool key_down(int key);
bool key_pressed(int key);
float turn_amount();
MoveAmount move_amount();

}  // namespace rc

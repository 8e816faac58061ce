// What a frame reads of the clock and the keyboard. The game's steps read
// the frame time and the keys here, never from the graphics library itself,
// so that a run can stand in between: the real window caps the frame time,
// and plays a script's keys back. With no source set, these are the
// library's own answers (the replay tool, the benchmark and the tests).
#pragma once

namespace rc {

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual float frame_time() = 0;
    virtual bool key_down(int key) = 0;
    virtual bool key_pressed(int key) = 0;
};

// The source stays with its owner, which sets it back to null before it goes.
void set_input_source(InputSource* source);

float frame_time();
bool key_down(int key);
bool key_pressed(int key);

}  // namespace rc

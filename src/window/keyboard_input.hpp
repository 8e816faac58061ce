// The real window's keyboard and clock, as the game reads them.
#pragma once

#include <cstdint>

#include "script/frame_sample.hpp"
#include "simulation/input.hpp"

namespace rc {

// A frame of the real window counts at most this long: a stall (a suspended
// machine, a stopped process) would otherwise be one long step, and a body
// that moves more than about a cell in a step passes walls.
inline constexpr float MAX_FRAME_TIME = 1.0f / 30.0f;

// The library's frame time, capped, and its keys. The library's answers are
// read once a frame, after the events of that frame have been taken in (the
// first question in a frame reads them; the game asks only once the frame has
// been drawn).
//
// With exact set, every key answer comes from the frame's held set, pressed
// meaning "held now and not in the previous frame", which is the replay
// script's own rule: a recording of the frames then gives the game, replayed,
// the very answers it had in the window. Without it (the game started with no
// argument) the keys are the library's answers as they are.
class KeyboardInput : public InputSource {
public:
    explicit KeyboardInput(bool exact) : exact_(exact) {}

    // Called before each frame: the next question reads the library afresh.
    void next_frame();
    // The frame's reading, taken now if nothing has asked yet.
    const FrameSample& sample();

    float frame_time() override;
    bool key_down(int key) override;
    bool key_pressed(int key) override;

private:
    bool exact_;
    bool sampled_ = false;
    FrameSample now_{};
    uint8_t held_before_ = 0;
};

}  // namespace rc

// A replay script played in the real window: its frame times, its keys and
// its commands instead of the keyboard and the clock.
#pragma once

#include <cstddef>

#include "game/game.hpp"
#include "script/script.hpp"
#include "simulation/input.hpp"

namespace rc {

// Answers as the replay tool's stand-in does: the frame time as written, a
// key down when its frame line lists it, pressed when the line before did not.
class ScriptInput : public InputSource {
public:
    explicit ScriptInput(const replay::Script& script) : script_(script) {}

    bool more_frames() const { return next_ < script_.frames.size(); }
    // Moves on to the next frame line and applies the commands before it.
    void next_frame(Game& game);

    float frame_time() override;
    bool key_down(int key) override;
    bool key_pressed(int key) override;

private:
    const replay::Script& script_;
    size_t next_ = 0;
    const replay::FrameLine* now_ = nullptr;
    const replay::FrameLine* before_ = nullptr;
};

}  // namespace rc

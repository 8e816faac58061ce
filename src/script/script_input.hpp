// A replay script played in the real window: its frame times, its keys and
// its commands instead of the keyboard and the clock.
#pragma once

#include <cstddef>
#include <string>

#include "game/game.hpp"
#include "script/script.hpp"
#include "simulation/input.hpp"

namespace rc {

// The frame time as written, a key down when its frame line lists it, pressed
// when the line before did not, and the line's turn and move amounts. The
// replay tool and --play both read a script through it.
class ScriptInput : public InputSource {
public:
    explicit ScriptInput(const replay::Script& script) : script_(script) {}

    bool more_frames() const { return next_ < script_.frames.size(); }
    // Moves on to the next frame line and applies the commands before it.
    void next_frame(Game& game);
    // The first save command that could not write its file ("PATH: why"),
    // else empty.
    const std::string& failure() const { return failure_; }

    float frame_time() override;
    bool key_down(int key) override;
    bool key_pressed(int key) override;
    float turn_amount() override;
    MoveAmount move_amount() override;

private:
    const replay::Script& script_;
    size_t next_ = 0;
    const replay::FrameLine* now_ = nullptr;
    const replay::FrameLine* before_ = nullptr;
    size_t next_amounts_ = 0;
    replay::FrameAmounts amounts_{};
    std::string failure_;
};

}  // namespace rc

/*
 * Turns a replay script into per-frame input: next_frame steps to one line, and the queries answer
 * from that line until the next step.
 */
#include "script/script_input.hpp"

#include "script/playback.hpp"

namespace rc {

namespace {

bool lists(const replay::FrameLine* line, int key) {
    return line && (line->keys & replay::script_key_bit(key)) != 0;
}

}  // namespace

void ScriptInput::next_frame(Game& g) {
    before_ = now_;
    const size_t line = next_++;
    now_ = &script_.frames[line];
    // Amounts are stored only for lines that have them, so this index stays matched only if every
    // line is stepped through in order. The caller checks more_frames first.
    amounts_ = now_->has_amounts ? script_.amounts[next_amounts_++] : replay::FrameAmounts{};
    std::string error;
    for (const replay::Command& c : replay::commands_before(script_, line))
        if (!apply_command(c, script_, g, error) && failure_.empty()) failure_ = error;
}

float ScriptInput::frame_time() { return now_ ? now_->dt : 0.0f; }

bool ScriptInput::key_down(int key) { return lists(now_, key); }

bool ScriptInput::key_pressed(int key) { return lists(now_, key) && !lists(before_, key); }

float ScriptInput::turn_amount() { return amounts_.turn; }

MoveAmount ScriptInput::move_amount() { return {amounts_.forward, amounts_.side}; }

}  // namespace rc

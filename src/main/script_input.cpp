/*
 * Plays a replay script as the game's input: next_frame moves to the next line and applies its
 * commands, and the queries answer from that line.
 */
#include "main/script_input.hpp"

#include <algorithm>

#include "main/playback.hpp"

namespace rc {

namespace {

bool lists(const replay::FrameLine* line, int key) {
    return line && std::find(line->keys.begin(), line->keys.end(), key) != line->keys.end();
}

}  // namespace

void ScriptInput::next_frame(Game& g) {
    before_ = now_;
    now_ = &script_.frames[next_++];
    for (const replay::Command& c : now_->before) apply_command(c, g);
}

float ScriptInput::frame_time() { return now_ ? now_->dt : 0.0f; }

bool ScriptInput::key_down(int key) { return lists(now_, key); }

// A key listed on two lines running counts as pressed only on the first.
bool ScriptInput::key_pressed(int key) { return lists(now_, key) && !lists(before_, key); }

}  // namespace rc

// The game's program: its command line, then a session in the real window.
#pragma once

namespace rc {

// Returns the exit status: 0, 1 when the game cannot start or its recording
// cannot be written, 2 for a bad command line or a bad script.
int run_program(int argc, const char* const* argv);

}  // namespace rc

// The game's program: its command line, then a session in the real window.
#pragma once

namespace rc {

// Returns the exit status: 0 (a stop asked for by a signal included), 1 when
// the game cannot start or its recording cannot be written, 2 for a bad
// command line, a bad script or a recording that would overwrite one of the
// game's inputs. stdin_closed: standard input was closed when the program
// started, so "--play -" has nothing to read.
int run_program(int argc, const char* const* argv, bool stdin_closed = false);

}  // namespace rc

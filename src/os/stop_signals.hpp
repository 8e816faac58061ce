// SIGTERM, SIGINT and SIGHUP ask the game to stop. From the first line of
// main on they only raise a flag, at any time (while the window opens, while a
// file loads, between frames), and the game ends as closing its window ends
// it: the window closed, the recording finished, the usual exit.
#pragma once

namespace rc {

// Catches the three signals (restarting the calls they interrupt, so that no
// library call fails on their account) and ignores SIGPIPE, so that a write
// to a reader that went away is an error to report, not a silent death.
void catch_stop_signals();

// Ignores SIGPIPE alone, for a program that a signal may end as it comes.
void ignore_broken_pipes();

// A stop has been asked for since catch_stop_signals.
bool stop_requested();

// Forgets a stop asked for (a test's, or a run's before the next).
void clear_stop_request();

}  // namespace rc

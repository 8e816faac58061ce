#include "app/program.hpp"
#include "app/std_fds.hpp"
#include "os/stop_signals.hpp"

int main(int argc, char** argv) {
    // First of all: a signal at any time from here on ends the game cleanly.
    rc::catch_stop_signals();
    rc::ClosedStdFds closed;
    if (!rc::open_std_fds(closed)) return 1;
    rc::DroppingStdout out;
    return rc::run_program(argc, argv, closed.input());
}

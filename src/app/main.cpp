#include "app/program.hpp"
#include "app/std_fds.hpp"

int main(int argc, char** argv) {
    rc::ClosedStdFds closed;
    if (!rc::open_std_fds(closed)) return 1;
    return rc::run_program(argc, argv);
}

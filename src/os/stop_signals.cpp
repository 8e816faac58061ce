/*
 * The handler does nothing but store to a sig_atomic_t flag, which is allowed at any point of
 * interruption; the program has to poll stop_requested to notice it.
 */
#include "os/stop_signals.hpp"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace rc {

namespace {

volatile std::sig_atomic_t stop_flag = 0;

void on_stop(int) { stop_flag = 1; }

}  // namespace

void catch_stop_signals() {
    struct sigaction act {};
    act.sa_handler = on_stop;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &act, nullptr);
    ignore_broken_pipes();
}

void ignore_broken_pipes() {
    struct sigaction ignore {};
    // Unlike a handler, SIG_IGN survives exec, so programs started from this process inherit it.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool stop_requested() { return stop_flag != 0; }

void clear_stop_request() { stop_flag = 0; }

}  // namespace rc

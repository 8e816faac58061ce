// The start of both programs where the system does not give them what they
// need: a window that does not open, no display at all, standard descriptors
// that are closed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/std_fds.hpp"
#include "game/display.hpp"
#include "game/game.hpp"
#include "headless/headless.hpp"

TEST(ShellStart, AWindowThatDoesNotOpenStopsTheStartWithTheLibrarysReason) {
    headless::reset();
    headless::enable_call_log(true);
    headless::refuse_window("SDL: Failed to initialize SDL");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = rc::run_game();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "raycaster: cannot open the window: SDL: Failed to initialize SDL\n");
    // The library's own log as it writes it, and none of the game's lines.
    EXPECT_EQ(out, "WARNING: SDL: Failed to initialize SDL\n");
    // Nothing loaded, and no CloseWindow of a window that is not there.
    EXPECT_EQ(headless::call_log(), std::vector<std::string>{"InitWindow"});
    headless::reset();
}

TEST(ShellStart, WithNoDisplayNamedTheGameSaysHowToRunWithoutOne) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool named;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},    {"", "", "", false},  // set but empty names nothing
        {":0", nullptr, nullptr, true},        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "offscreen", true},  // the user's own choice of driver
    };
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                     (c.driver ? c.driver : "-"));
        put("DISPLAY", c.display);
        put("WAYLAND_DISPLAY", c.wayland);
        put("SDL_VIDEODRIVER", c.driver);
        testing::internal::CaptureStderr();
        const bool named = rc::display_named("build/raycaster");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(err,
                  c.named
                      ? ""
                      : "raycaster: cannot open the window: no display (neither DISPLAY nor "
                        "WAYLAND_DISPLAY is set); to run without one: xvfb-run -a -s '-screen 0 1600x900x24' "
                        "build/raycaster\n");
    }
}

namespace {

// In a child that closed the descriptors of `closed`: 0 when open_std_fds
// opens exactly those on /dev/null and a new file gets a number above 2,
// else the step that went wrong.
int closed_fds_child(unsigned closed) {
    for (int fd = 0; fd <= 2; ++fd)
        if (closed & (1u << fd)) close(fd);
    rc::ClosedStdFds found;
    if (!rc::open_std_fds(found)) return 10;
    if (found.bits != closed || found.input() != bool(closed & 1u)) return 11;
    struct stat null_st {};
    if (stat("/dev/null", &null_st) != 0) return 12;
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat st {};
        if (fstat(fd, &st) != 0) return 20 + fd;
        bool on_null = st.st_rdev == null_st.st_rdev && S_ISCHR(st.st_mode);
        if ((closed & (1u << fd)) && !on_null) return 30 + fd;
    }
    int next = open("/dev/null", O_RDONLY);
    return next > 2 ? 0 : 40;
}

}  // namespace

TEST(ShellStart, ClosedStandardDescriptorsAreOpenedOnDevNull) {
    for (unsigned closed = 0; closed < 8; ++closed) {
        SCOPED_TRACE("closed bits " + std::to_string(closed));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(closed_fds_child(closed));
        int wstatus = 0;
        ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
        ASSERT_TRUE(WIFEXITED(wstatus));
        EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    }
}

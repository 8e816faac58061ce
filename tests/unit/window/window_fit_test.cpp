// The window's size on a monitor and the picture's place in the window.
#include <gtest/gtest.h>

#include "window/window_fit.hpp"

using rc::Box;

namespace {

std::string show(const Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" +
           std::to_string(b.h);
}

}  // namespace

TEST(WindowFit, ThePictureIsTheLargest16By9BoxCentredInTheWindow) {
    struct Case {
        int w, h;
        Box fit;
    };
    const Case cases[] = {
        {1600, 900, {0, 0, 1600, 900}},
        {1920, 1080, {0, 0, 1920, 1080}},  // fullscreen on a full-HD monitor
        {1366, 768, {3, 1, 1360, 765}},    // and on a laptop's
        {1360, 765, {0, 0, 1360, 765}},
        {1000, 700, {4, 71, 992, 558}},    // taller than 16:9: bars above and below
        {2000, 900, {200, 0, 1600, 900}},  // wider: bars left and right
        {1601, 901, {0, 0, 1600, 900}},    // odd leftovers go right and below
        {16, 9, {0, 0, 16, 9}},
        {15, 100, {7, 50, 0, 0}},  // too small for any picture
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(show(rc::fit_16_9(c.w, c.h)), show(c.fit)) << c.w << "x" << c.h;
}

TEST(WindowFit, TheWindowIs1600By900WhereThatFitsAndTheLargestThatFitsElsewhere) {
    struct Case {
        int w, h;
        Box window;
    };
    const Case cases[] = {
        {1600, 900, {0, 0, 1600, 900}},
        {1920, 1080, {160, 90, 1600, 900}},
        {3840, 2160, {1120, 630, 1600, 900}},
        {1366, 768, {3, 1, 1360, 765}},
        {1280, 1024, {0, 152, 1280, 720}},
        {1600, 899, {8, 4, 1584, 891}},
        {1024, 600, {0, 12, 1024, 576}},
        {0, 0, {-800, -450, 1600, 900}},  // a monitor of unknown size: as designed
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(rc::window_on_monitor(c.w, c.h)), show(c.window)) << c.w << "x" << c.h;
}

TEST(WindowFit, AnIntegerScaleIsTheLargestWholeMultipleOfTheFrame) {
    struct Case {
        int w, h;
        Box fit;
    };
    const Case cases[] = {
        {1600, 900, {0, 0, 1600, 900}},        // as built: each frame pixel 2 x 2
        {1920, 1080, {160, 90, 1600, 900}},    // full HD: still 2, centred
        {2560, 1440, {80, 45, 2400, 1350}},    // 3
        {3840, 2160, {320, 180, 3200, 1800}},  // 4K: 4, the height left over
        {1599, 900, {399, 225, 800, 450}},     // a pixel short of 2: 1
        {2000, 900, {200, 0, 1600, 900}},
        {700, 400, {-50, -25, 800, 450}},  // smaller than the frame: the frame, centred
    };
    for (const Case& c : cases) EXPECT_EQ(show(rc::fit_integer(c.w, c.h)), show(c.fit)) << c.w << "x" << c.h;
}

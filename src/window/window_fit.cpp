/*
 * Computes where a picture or window goes, in whole pixels, by rounding down to a common step and
 * centring it in what is available.
 */
#include "window/window_fit.hpp"

#include <algorithm>

#include "model/frame.hpp"

namespace rc {

namespace {

constexpr int STEP_W = 16;
constexpr int STEP_H = 9;

}  // namespace

Box fit_16_9(int w, int h) {
    // 1366 x 768 gives min(85, 85) steps: 1360 x 765 at (3, 1). A side shorter than one step, or
    // negative, gives an empty box.
    const int steps = std::max(0, std::min(w / STEP_W, h / STEP_H));
    const int fit_w = steps * STEP_W;
    const int fit_h = steps * STEP_H;
    return Box{(w - fit_w) / 2, (h - fit_h) / 2, fit_w, fit_h};
}

Box fit_integer(int w, int h) {
    // A window smaller than the frame keeps k at 1 and gets negative offsets.
    const int k = std::max(1, std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT));
    const int fit_w = k * SCREEN_WIDTH;
    const int fit_h = k * SCREEN_HEIGHT;
    return Box{(w - fit_w) / 2, (h - fit_h) / 2, fit_w, fit_h};
}

Box window_on_monitor(int monitor_w, int monitor_h) {
    // A monitor of unknown size (0) keeps the designed window.
    if (monitor_w <= 0 || monitor_h <= 0 || (monitor_w >= WINDOW_WIDTH && monitor_h >= WINDOW_HEIGHT))
        return Box{(monitor_w - WINDOW_WIDTH) / 2, (monitor_h - WINDOW_HEIGHT) / 2, WINDOW_WIDTH,
                   WINDOW_HEIGHT};
    return fit_16_9(monitor_w, monitor_h);
}

}  // namespace rc

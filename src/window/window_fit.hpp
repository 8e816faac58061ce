// Window and picture sizes: the 1600 x 900 picture keeps its 16:9 shape in
// every window, and the window fits the monitor it opens on.
#pragma once

namespace rc {

struct Box {
    int x, y, w, h;
};

inline bool operator==(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The largest 16:9 box, in whole steps of 16 x 9, that fits in w x h,
// centred in it (odd leftovers put the extra pixel right and below).
Box fit_16_9(int w, int h);

// The largest whole multiple of the 800 x 450 frame that fits in w x h (at
// least the frame itself), centred in it: every frame pixel a square block of
// window pixels.
Box fit_integer(int w, int h);

// Where the window goes on a monitor of this size: 1600 x 900 where that
// fits, otherwise the largest 16:9 box that does, centred on the monitor.
Box window_on_monitor(int monitor_w, int monitor_h);

}  // namespace rc

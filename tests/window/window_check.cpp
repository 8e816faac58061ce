// Checks on screenshots of the real window:
//   window-check scaled SHOT FRAME   every window pixel is the frame pixel (x/2, y/2)
//   window-check same SHOT FRAME     every window pixel is the frame pixel (x, y)
//   window-check over SHOT FRAME X0 Y0 X1 Y1   the same outside the box x0 <= x < x1,
//                                    y0 <= y < y1, and something else drawn inside it
//   window-check minimap SHOT        the start state's minimap marker and lines are there
//   window-check near SHOT PICTURE   the shot is the replay tool's picture of the window,
//                                    but for at most 0.5% of its pixels (the card's lines
//                                    and blending round their own way)
//   window-check integer SHOT FRAME K   the frame, each pixel a K x K block, centred on the
//                                    background colour
//   window-check fitted SHOT PICTURE  a window of any size shows the 1600 x 900 picture
//                                    (PICTURE itself, or an 800 x 450 frame doubled) scaled
//                                    to the largest 16:9 box that fits, centred on the
//                                    background colour
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb/stb_image.h>

namespace {

struct Picture {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    explicit Picture(const char* path) { px = stbi_load(path, &w, &h, nullptr, 4); }
    ~Picture() { stbi_image_free(px); }
    const unsigned char* at(int x, int y) const { return px + (static_cast<size_t>(y) * w + x) * 4; }
};

bool same_rgb(const unsigned char* a, const unsigned char* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Each frame pixel a k x k block of the window.
int scaled(const char* shot_path, const char* frame_path, int k) {
    Picture shot(shot_path), frame(frame_path);
    if (!shot.px || !frame.px) return std::fprintf(stderr, "cannot read the pictures\n"), 1;
    if (shot.w != frame.w * k || shot.h != frame.h * k)
        return std::fprintf(stderr, "sizes %dx%d and %dx%d\n", shot.w, shot.h, frame.w, frame.h), 1;
    long wrong = 0;
    for (int y = 0; y < shot.h; ++y) {
        for (int x = 0; x < shot.w; ++x) {
            const unsigned char* s = shot.at(x, y);
            const unsigned char* f = frame.at(x / k, y / k);
            if (!same_rgb(s, f)) {
                if (wrong < 5)
                    std::fprintf(stderr, "window (%d, %d) is %d,%d,%d; frame (%d, %d) is %d,%d,%d\n", x, y,
                                 s[0], s[1], s[2], x / k, y / k, f[0], f[1], f[2]);
                ++wrong;
            }
        }
    }
    if (wrong) return std::fprintf(stderr, "%ld window pixels differ\n", wrong), 1;
    return 0;
}

int over(const char* shot_path, const char* frame_path, int x0, int y0, int x1, int y1) {
    Picture shot(shot_path), frame(frame_path);
    if (!shot.px || !frame.px) return std::fprintf(stderr, "cannot read the pictures\n"), 1;
    if (shot.w != frame.w || shot.h != frame.h)
        return std::fprintf(stderr, "sizes %dx%d and %dx%d\n", shot.w, shot.h, frame.w, frame.h), 1;
    long outside = 0, inside = 0;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) {
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (!same_rgb(shot.at(x, y), frame.at(x, y))) ++(in ? inside : outside);
        }
    if (outside) return std::fprintf(stderr, "%ld window pixels outside the box differ\n", outside), 1;
    if (!inside) return std::fprintf(stderr, "nothing is drawn inside the box\n"), 1;
    return 0;
}

// The picture pixels a window pixel may show along one axis, for a picture
// of `size` pixels scaled to `box` window pixels starting at `at`: the one
// under the pixel's centre, and where that centre falls exactly on a
// boundary between two picture pixels, the one before as well (the
// rasteriser's interpolation may land either side of an exact boundary).
struct Source {
    int first, last;
};

Source nearest(int window_pixel, int at, int box, int size) {
    const long n = (2L * (window_pixel - at) + 1) * size;
    const long d = 2L * box;
    const int t = static_cast<int>(n / d);
    return Source{n % d == 0 && t > 0 ? t - 1 : t, t};
}

int fitted(const char* shot_path, const char* picture_path) {
    Picture shot(shot_path), picture(picture_path);
    if (!shot.px || !picture.px) return std::fprintf(stderr, "cannot read the pictures\n"), 1;
    const bool frame = picture.w == 800 && picture.h == 450;
    if (!frame && (picture.w != 1600 || picture.h != 900))
        return std::fprintf(stderr, "the picture is %dx%d, not 800x450 or 1600x900\n", picture.w, picture.h),
               1;
    const int steps = std::min(shot.w / 16, shot.h / 9);
    const int bw = steps * 16, bh = steps * 9;
    const int bx = (shot.w - bw) / 2, by = (shot.h - bh) / 2;
    const unsigned char background[3] = {24, 24, 24};
    long wrong = 0;
    for (int y = 0; y < shot.h; ++y) {
        for (int x = 0; x < shot.w; ++x) {
            const unsigned char* s = shot.at(x, y);
            bool ok = false;
            if (x < bx || x >= bx + bw || y < by || y >= by + bh) {
                ok = same_rgb(s, background);
            } else {
                const Source sx = nearest(x, bx, bw, 1600), sy = nearest(y, by, bh, 900);
                for (int py = sy.first; py <= sy.last && !ok; ++py)
                    for (int px = sx.first; px <= sx.last && !ok; ++px)
                        ok = same_rgb(s, frame ? picture.at(px / 2, py / 2) : picture.at(px, py));
            }
            if (!ok) {
                if (wrong < 5)
                    std::fprintf(stderr, "window (%d, %d) is %d,%d,%d (picture box %d,%d %dx%d)\n", x, y,
                                 s[0], s[1], s[2], bx, by, bw, bh);
                ++wrong;
            }
        }
    }
    if (wrong) return std::fprintf(stderr, "%ld of %dx%d window pixels differ\n", wrong, shot.w, shot.h), 1;
    return 0;
}

// True when a pixel of the colour lies within one pixel of (x, y): line ends
// may land a pixel either way, depending on the rasteriser.
bool colour_near(const Picture& p, int x, int y, int r, int g, int b) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const unsigned char* q = p.at(x + dx, y + dy);
            if (q[0] == r && q[1] == g && q[2] == b) return true;
        }
    return false;
}

int minimap(const char* shot_path) {
    Picture shot(shot_path);
    if (!shot.px) return std::fprintf(stderr, "cannot read the picture\n"), 1;
    int faults = 0;
    auto expect = [&](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "missing: %s\n", what), ++faults;
    };
    // The 10 x 10 marker with its corner at (149, 299), away from the lines.
    expect(same_rgb(shot.at(155, 305), (const unsigned char*)"\xff\xff\x00") &&
               same_rgb(shot.at(158, 308), (const unsigned char*)"\xff\xff\x00"),
           "the yellow marker at (149, 299)");
    // The facing line runs from (150, 300) to (50, 299).
    for (int x : {60, 80, 120, 140}) expect(colour_near(shot, x, 299, 0, 255, 0), "the green facing line");
    // The camera-plane line runs from (100, 299) to (100, 332).
    for (int y : {305, 315, 325})
        expect(colour_near(shot, 100, y, 255, 255, 0), "the yellow camera-plane line");
    // Wall cells are translucent grey over the background: the top row, (1, 5), the diagonal.
    const unsigned char* wall = shot.at(25, 25);
    const unsigned char* open = shot.at(25, 75);
    expect(wall[0] > open[0] && wall[0] == wall[1] && wall[1] == wall[2], "the grey wall cells");
    expect(same_rgb(shot.at(75, 275), wall), "wall cell (1, 5)");
    expect(same_rgb(shot.at(425, 425), wall), "diagonal cell (8, 8)");
    expect(open[0] == 24 && open[1] == 24 && open[2] == 24, "the background in open cells");
    return faults ? 1 : 0;
}

int integer(const char* shot_path, const char* frame_path, int k) {
    Picture shot(shot_path), frame(frame_path);
    if (!shot.px || !frame.px || k < 1) return std::fprintf(stderr, "cannot read the pictures\n"), 1;
    const int x0 = (shot.w - frame.w * k) / 2, y0 = (shot.h - frame.h * k) / 2;
    const unsigned char background[3] = {24, 24, 24};
    long wrong = 0;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) {
            const int fx = x - x0, fy = y - y0;
            const bool inside = fx >= 0 && fy >= 0 && fx < frame.w * k && fy < frame.h * k;
            const unsigned char* want = inside ? frame.at(fx / k, fy / k) : background;
            if (!same_rgb(shot.at(x, y), want) && wrong++ < 5)
                std::fprintf(stderr, "(%d, %d) is not the %s\n", x, y,
                             inside ? "frame's pixel" : "background");
        }
    return wrong == 0 ? 0 : 1;
}

int near(const char* shot_path, const char* picture_path) {
    Picture shot(shot_path), picture(picture_path);
    if (!shot.px || !picture.px) return std::fprintf(stderr, "cannot read the pictures\n"), 1;
    if (shot.w != picture.w || shot.h != picture.h) return std::fprintf(stderr, "sizes differ\n"), 1;
    long wrong = 0;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) {
            const unsigned char *a = shot.at(x, y), *b = picture.at(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > 2) {
                    ++wrong;
                    break;
                }
        }
    const double share = static_cast<double>(wrong) / (static_cast<double>(shot.w) * shot.h);
    std::fprintf(stderr, "%ld pixels (%.3f%%) differ\n", wrong, 100.0 * share);
    return share <= 0.005 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "scaled" && argc == 4) return scaled(argv[2], argv[3], 2);
    if (mode == "same" && argc == 4) return scaled(argv[2], argv[3], 1);
    if (mode == "over" && argc == 8)
        return over(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                    std::atoi(argv[7]));
    if (mode == "minimap" && argc == 3) return minimap(argv[2]);
    if (mode == "fitted" && argc == 4) return fitted(argv[2], argv[3]);
    if (mode == "near" && argc == 4) return near(argv[2], argv[3]);
    if (mode == "integer" && argc == 5) return integer(argv[2], argv[3], std::atoi(argv[4]));
    std::fprintf(
        stderr,
        "usage: window-check scaled SHOT FRAME | same SHOT FRAME | over SHOT FRAME X0 Y0 X1 Y1 | minimap SHOT | "
        "fitted SHOT PICTURE | near SHOT PICTURE\n");
    return 2;
}

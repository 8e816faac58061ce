// Checks on screenshots of the real window:
//   window-check scaled SHOT FRAME   every window pixel is the frame pixel (x/2, y/2)
//   window-check minimap SHOT        the start state's minimap marker and lines are there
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

int scaled(const char* shot_path, const char* frame_path) {
    Picture shot(shot_path), frame(frame_path);
    if (!shot.px || !frame.px) return std::fprintf(stderr, "cannot read the pictures\n"), 1;
    if (shot.w != frame.w * 2 || shot.h != frame.h * 2)
        return std::fprintf(stderr, "sizes %dx%d and %dx%d\n", shot.w, shot.h, frame.w, frame.h), 1;
    long wrong = 0;
    for (int y = 0; y < shot.h; ++y) {
        for (int x = 0; x < shot.w; ++x) {
            const unsigned char* s = shot.at(x, y);
            const unsigned char* f = frame.at(x / 2, y / 2);
            if (!same_rgb(s, f)) {
                if (wrong < 5)
                    std::fprintf(stderr, "window (%d, %d) is %d,%d,%d; frame (%d, %d) is %d,%d,%d\n", x, y,
                                 s[0], s[1], s[2], x / 2, y / 2, f[0], f[1], f[2]);
                ++wrong;
            }
        }
    }
    if (wrong) return std::fprintf(stderr, "%ld window pixels differ\n", wrong), 1;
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
    for (int y : {305, 315, 325}) expect(colour_near(shot, 100, y, 255, 255, 0), "the yellow camera-plane line");
    // Wall cells are translucent grey over the background: the top row, (1, 5), the diagonal.
    const unsigned char* wall = shot.at(25, 25);
    const unsigned char* open = shot.at(25, 75);
    expect(wall[0] > open[0] && wall[0] == wall[1] && wall[1] == wall[2], "the grey wall cells");
    expect(same_rgb(shot.at(75, 275), wall), "wall cell (1, 5)");
    expect(same_rgb(shot.at(425, 425), wall), "diagonal cell (8, 8)");
    expect(open[0] == 24 && open[1] == 24 && open[2] == 24, "the background in open cells");
    return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "scaled" && argc == 4) return scaled(argv[2], argv[3]);
    if (mode == "minimap" && argc == 3) return minimap(argv[2]);
    std::fprintf(stderr, "usage: window-check scaled SHOT FRAME | window-check minimap SHOT\n");
    return 2;
}

// Writes the HUD's pistol: a 64 x 64 RGBA image, transparent around, of a
// pistol held in a gloved hand at the bottom centre of the view, seen from
// behind: the slide and its sights above, the grip and the hand below.
// Drawn from a few shapes with a light from the upper left, in the flat
// colours of the game's own pixels.
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int SIZE = 64;

struct Rgb {
    unsigned char r, g, b;
};

struct Canvas {
    std::vector<unsigned char> px = std::vector<unsigned char>(SIZE * SIZE * 4, 0);

    void put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= SIZE || y >= SIZE) return;
        unsigned char* p = &px[(y * SIZE + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }

    // A box with a lit top-left edge and a shaded bottom-right one.
    void box(int x0, int y0, int x1, int y1, Rgb body, Rgb light, Rgb shade) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                put(x, y, (x == x0 || y == y0) ? light : (x == x1 || y == y1) ? shade : body);
    }

    // A box whose sides lean outwards by one pixel every `lean` rows down.
    void trapezoid(int x0, int y0, int x1, int y1, int lean, Rgb body, Rgb light, Rgb shade) {
        for (int y = y0; y <= y1; ++y) {
            const int grow = (y - y0) / lean;
            for (int x = x0 - grow; x <= x1 + grow; ++x)
                put(x, y, x == x0 - grow ? light : x == x1 + grow ? shade : body);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "assets/weapons/pistol.png";
    const Rgb steel{70, 74, 82}, steel_light{128, 134, 146}, steel_dark{34, 36, 42};
    const Rgb grip{52, 40, 32}, grip_light{92, 72, 56}, grip_dark{28, 20, 16};
    const Rgb glove{120, 84, 52}, glove_light{168, 124, 82}, glove_dark{76, 50, 30};
    const Rgb sight{230, 230, 210};
    Canvas c;
    // The hand around the grip, widening towards the bottom edge.
    c.trapezoid(22, 40, 41, 63, 4, glove, glove_light, glove_dark);
    // Knuckles: a row of lit bumps across the top of the hand.
    for (int k = 0; k < 4; ++k) c.box(23 + k * 5, 38, 26 + k * 5, 41, glove, glove_light, glove_dark);
    // The grip between the fingers and the thumb.
    c.box(27, 30, 36, 40, grip, grip_light, grip_dark);
    // The slide, its muzzle and the rear sight's notch on top.
    c.box(24, 14, 39, 30, steel, steel_light, steel_dark);
    c.box(28, 10, 35, 14, steel_dark, steel, steel_dark);
    c.box(25, 12, 28, 14, steel, steel_light, steel_dark);
    c.box(35, 12, 38, 14, steel, steel_light, steel_dark);
    c.put(26, 13, sight);
    c.put(37, 13, sight);
    // The front sight's dot, seen through the notch.
    c.put(31, 11, sight);
    c.put(32, 11, sight);
    // Grooves at the back of the slide.
    for (int y = 18; y <= 27; y += 3)
        for (int x = 26; x <= 37; ++x) c.put(x, y, steel_dark);
    if (!stbi_write_png(path, SIZE, SIZE, 4, c.px.data(), SIZE * 4)) {
        std::fprintf(stderr, "%s: cannot write\n", path);
        return 1;
    }
    return 0;
}

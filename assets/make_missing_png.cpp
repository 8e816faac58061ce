// Writes the fallback texture: a 64 x 64 RGBA checkerboard of magenta and
// near-black 8 x 8 squares with a one-texel yellow frame, so a missing texture
// is unmistakable and its orientation and wrap are easy to see.
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "assets/missing.png";
    const int size = 64;
    std::vector<unsigned char> px(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &px[(y * size + x) * 4];
            bool frame = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            if (frame) {
                p[0] = 255;
                p[1] = 220;
                p[2] = 0;
            } else if (light) {
                p[0] = 230;
                p[1] = 0;
                p[2] = 200;
            } else {
                p[0] = 30;
                p[1] = 16;
                p[2] = 40;
            }
            p[3] = 255;
        }
    }
    if (!stbi_write_png(path, size, size, 4, px.data(), size * 4)) {
        std::fprintf(stderr, "%s: cannot write\n", path);
        return 1;
    }
    return 0;
}

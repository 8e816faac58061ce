// x11-grab WINDOW_ID FILE: saves a window's pixels as an 8-bit RGBA PNG, so
// tests can compare what the real program shows with the replay's frames.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x11-grab WINDOW_ID FILE\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "x11-grab: cannot open the display\n");
        return 1;
    }
    Window win = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, win, &attr)) {
        std::fprintf(stderr, "x11-grab: no such window\n");
        return 1;
    }
    XImage* img = XGetImage(dpy, win, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "x11-grab: cannot read the window\n");
        return 1;
    }
    std::vector<unsigned char> px(static_cast<size_t>(attr.width) * attr.height * 4);
    for (int y = 0; y < attr.height; ++y) {
        for (int x = 0; x < attr.width; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            unsigned char* q = &px[(static_cast<size_t>(y) * attr.width + x) * 4];
            q[0] = (p & img->red_mask) >> __builtin_ctzl(img->red_mask);
            q[1] = (p & img->green_mask) >> __builtin_ctzl(img->green_mask);
            q[2] = (p & img->blue_mask) >> __builtin_ctzl(img->blue_mask);
            q[3] = 255;
        }
    }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    if (!stbi_write_png(argv[2], attr.width, attr.height, 4, px.data(), attr.width * 4)) {
        std::fprintf(stderr, "x11-grab: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// x11-grab WINDOW_ID FILE: saves a window's pixels as an 8-bit RGBA PNG, so
// tests can compare what the real program shows with the replay's frames.
// x11-grab --where WINDOW_ID: prints "X Y WIDTH HEIGHT", the window's place on
// the screen (inside a window manager's frame, if any).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int where(Display* dpy, Window win, const XWindowAttributes& attr) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, win, attr.root, 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, attr.width, attr.height);
    XCloseDisplay(dpy);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x11-grab WINDOW_ID FILE | x11-grab --where WINDOW_ID\n");
        return 2;
    }
    const bool tell_where = std::string(argv[1]) == "--where";
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "x11-grab: cannot open the display\n");
        return 1;
    }
    Window win = static_cast<Window>(std::strtoul(argv[tell_where ? 2 : 1], nullptr, 0));
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, win, &attr)) {
        std::fprintf(stderr, "x11-grab: no such window\n");
        return 1;
    }
    if (tell_where) return where(dpy, win, attr);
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

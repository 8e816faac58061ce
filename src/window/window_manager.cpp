#include "window/window_manager.hpp"

#ifdef RAYCASTER_SDL_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace rc {

#ifdef RAYCASTER_SDL_X11

namespace {

bool x_error = false;

int note_x_error(Display*, XErrorEvent*) {
    x_error = true;
    return 0;
}

// Calls each(value) for the 32-bit values of a window's property of this
// type, until it returns true; true when one did. A window that is gone
// (a window manager's check window left behind when it quit) holds nothing.
template <typename Each>
bool any_value(Display* d, Window w, Atom name, Atom type, Each each) {
    x_error = false;
    XErrorHandler before = XSetErrorHandler(note_x_error);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(d, w, name, 0, 4096, False, type, &actual, &format, &count, &after,
                                       &data);
    XSync(d, False);
    XSetErrorHandler(before);
    bool found = false;
    if (got == Success && !x_error && data && actual == type && format == 32) {
        // Xlib hands 32-bit values over as longs.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = each(values[i]);
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool window_manager_grants_fullscreen(void* window_handle) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window_handle || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window_handle), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* d = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, info.info.x11.window, &attributes)) return true;
    const Window root = attributes.root;
    // A window manager that follows the desktop conventions names a window of
    // its own on the root, and that window names itself the same way.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const bool running = any_value(d, root, check, XA_WINDOW, [&](unsigned long wm) {
        return any_value(d, static_cast<Window>(wm), check, XA_WINDOW,
                         [&](unsigned long self) { return self == wm; });
    });
    if (!running) return false;
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    return any_value(d, root, supported, XA_ATOM, [&](unsigned long atom) { return atom == fullscreen; });
}

#else

// Without SDL on X the platform sizes the window for fullscreen itself.
bool window_manager_grants_fullscreen(void*) { return true; }

#endif

}  // namespace rc

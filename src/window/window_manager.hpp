// Whether a window manager is there to grant borderless fullscreen. On X the
// request is a message to the window manager; with none running, nobody
// answers it, yet the platform takes the window to be the monitor's size
// and lays the picture out for a window it never got.
#pragma once

namespace rc {

// True when the window's X display has a window manager that names
// fullscreen among the states it supports, when the window is not on X (the
// platform grants fullscreen itself), and when it cannot be told.
bool window_manager_grants_fullscreen(void* window_handle);

}  // namespace rc

/*
 * Asks the X server over a short-lived connection whether the root window names a supporting
 * window.
 */
#include "Platform/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool window_manager_answers() {
    // A connection of its own: it is asked once, before the window library opens its own.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    bool answers = false;
    // True means look up only: None comes back if the name was never interned, so no property can
    // carry it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success && data) {
            // A missing property leaves type None and count 0.
            answers = type == XA_WINDOW && count == 1;
            XFree(data);
        }
    }
    XCloseDisplay(display);
    return answers;
}

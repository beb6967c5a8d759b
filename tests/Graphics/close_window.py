#!/usr/bin/env python3
"""Asks the X window of a process to close, as a window manager's close button does (WM_DELETE_WINDOW).

close_window.py PID [SECONDS]: waits up to SECONDS (10) for a window with _NET_WM_PID = PID; exit 0 once asked.
"""
import ctypes
import sys
import time

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                    ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33
CARDINAL = 6


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]


def window_pid(display, window, pid_atom):
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    status = xlib.XGetWindowProperty(display, window, pid_atom, 0, 1, 0, CARDINAL, ctypes.byref(kind),
                                     ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
    if status != 0 or not data.value:
        return None
    pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value else None
    xlib.XFree(data)
    return pid


def windows(display, parent):
    root, up = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not xlib.XQueryTree(display, parent, ctypes.byref(root), ctypes.byref(up), ctypes.byref(children),
                           ctypes.byref(count)):
        return []
    found = [children[i] for i in range(count.value)]
    if children:
        xlib.XFree(children)
    return found + [w for child in found for w in windows(display, child)]


def main():
    pid = int(sys.argv[1])
    deadline = time.time() + (float(sys.argv[2]) if len(sys.argv) > 2 else 10.0)
    display = xlib.XOpenDisplay(None)
    if not display:
        return 2
    pid_atom = xlib.XInternAtom(display, b"_NET_WM_PID", 0)
    protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    try:
        while time.time() < deadline:
            for window in windows(display, xlib.XDefaultRootWindow(display)):
                if window_pid(display, window, pid_atom) == pid:
                    event = Event()
                    event.message = ClientMessage(CLIENT_MESSAGE, 0, 1, display, window, protocols, 32)
                    event.message.data[0] = delete
                    xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
                    xlib.XFlush(display)
                    return 0
            time.sleep(0.1)
        return 1
    finally:
        xlib.XCloseDisplay(display)


if __name__ == "__main__":
    sys.exit(main())

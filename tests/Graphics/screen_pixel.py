#!/usr/bin/env python3
"""Prints the colour of one pixel of the X screen as "R G B" (0..255), read from the root window.

screen_pixel.py X Y; exit 1 when the display cannot be opened or the pixel read.
"""
import ctypes
import sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XGetPixel.restype = ctypes.c_ulong
xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    display = xlib.XOpenDisplay(None)
    if not display:
        return 1
    image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    if not image:
        xlib.XCloseDisplay(display)
        return 1
    # A 24-bit TrueColor screen: 0xRRGGBB.
    pixel = xlib.XGetPixel(image, 0, 0)
    print((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)
    xlib.XDestroyImage(image)
    xlib.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main())

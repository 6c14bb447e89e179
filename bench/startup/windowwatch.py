#!/usr/bin/env python3
"""Watches top-level windows on the X display; dismisses the start-up reminder the moment it appears.

Listens for top-level windows being mapped (no polling). A window titled TITLE and narrower
than MAX_WIDTH is the reminder box: it gets the input focus and a Return key press at once.
Prints "ready" once listening, then in wall-clock seconds "window MAPPED" for each top-level
window at least MAX_WIDTH wide (a program's main window), and for each reminder box
"reminder MAPPED DISMISSED GONE": when it was mapped, when the key was sent, when it was unmapped."""

import ctypes
import os
import sys
import time

TITLE = b'Evergleam Browser 1996'
# Widths are device pixels: under a scale factor every window of the programs grows with it.
MAX_WIDTH = 700 * float(os.environ.get('QT_SCALE_FACTOR') or 1)

DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY = 17, 18, 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
REVERT_TO_PARENT = 2
XK_RETURN = 0xFF0D


class WindowEvent(ctypes.Structure):
    # The leading fields shared by XMapEvent, XUnmapEvent and XDestroyWindowEvent.
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('event', ctypes.c_ulong), ('window', ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [('type', ctypes.c_int), ('window', WindowEvent), ('pad', ctypes.c_long * 24)]


x11 = ctypes.CDLL('libX11.so.6')
xtst = ctypes.CDLL('libXtst.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] \
    + [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

# A window may be gone before it is looked at; such errors are not fatal here.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
x11.XSetErrorHandler(ERROR_HANDLER)


def title_of(display, window):
    name = ctypes.c_char_p()
    if not x11.XFetchName(display, window, ctypes.byref(name)):
        return None
    title = name.value
    x11.XFree(ctypes.cast(name, ctypes.c_void_p))
    return title


def width_of(display, window):
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = (ctypes.c_uint() for _ in range(4))
    if not x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                            ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth)):
        return 0
    return width.value


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('windowwatch: cannot open the display')
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 0)
    return_key = x11.XKeysymToKeycode(display, XK_RETURN)
    print('ready', flush=True)

    shown = {}  # window -> (appeared, dismissed)
    event = XEvent()
    while True:
        x11.XNextEvent(display, ctypes.byref(event))
        window = event.window.window
        if event.type == MAP_NOTIFY:
            mapped = time.time()
            if width_of(display, window) >= MAX_WIDTH:
                print(f'window {mapped:.6f}', flush=True)
            elif title_of(display, window) == TITLE:
                x11.XSetInputFocus(display, window, REVERT_TO_PARENT, 0)
                xtst.XTestFakeKeyEvent(display, return_key, 1, 0)
                xtst.XTestFakeKeyEvent(display, return_key, 0, 0)
                x11.XFlush(display)
                shown[window] = (mapped, time.time())
        elif event.type in (UNMAP_NOTIFY, DESTROY_NOTIFY) and window in shown:
            appeared, dismissed = shown.pop(window)
            print(f'reminder {appeared:.6f} {dismissed:.6f} {time.time():.6f}', flush=True)


if __name__ == '__main__':
    main()

"""How long a key typed at the prompt takes to show in the window.

Presses E and Backspace in turn through the X server's XTEST extension and
reads the window's prompt line back until it has changed; prints the worst
of ten keys. Used by tools/window_bench.sh.

Usage: python3 tools/window_key_latency.py WINDOW_ID SCALE
"""
import ctypes
import sys
import time


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def main():
    window, scale = int(sys.argv[1]), int(sys.argv[2])
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    xtest = ctypes.cdll.LoadLibrary("libXtst.so.6")
    libc = ctypes.CDLL(None)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    libc.free.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")

    # The prompt line: text row 29 from column 55, one text row high.
    left, top, width, height = 54 * 8 * scale, 28 * 16 * scale, 26 * 8 * scale, 16 * scale

    def prompt_line():
        image = x.XGetImage(display, window, left, top, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            sys.exit("cannot read the window")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        libc.free(image.contents.data)
        libc.free(ctypes.cast(image, ctypes.c_void_p))
        return data

    worst = 0.0
    for name in [b"e", b"BackSpace"] * 5:
        code = x.XKeysymToKeycode(display, x.XStringToKeysym(name))
        before = prompt_line()
        start = time.monotonic()
        xtest.XTestFakeKeyEvent(display, code, 1, 0)
        xtest.XTestFakeKeyEvent(display, code, 0, 0)
        x.XFlush(display)
        while prompt_line() == before and time.monotonic() - start < 2:
            pass
        worst = max(worst, time.monotonic() - start)
        time.sleep(0.3)
    print("%-14s worst of 10 keys %.1f ms" % ("key to picture", worst * 1000))


main()

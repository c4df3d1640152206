"""The X server's keyboard as the tests need it: the server's key repeat off but while a test
holds a key (see auto_repeat), and characters the layout lacks given a key of their own, for good.

xdotool types such a character by binding it to a spare key, pressing that key and unbinding it at
once. A program reads the new key map only when it gets to the mapping event, and on a busy
machine that is after the unbinding: it reads the key as unbound and the character is lost. A key
bound here stays bound until the layout is set anew, so however late the program reads the map, it
reads the character."""

import ctypes
import ctypes.util

_NO_SYMBOL = 0
_x11 = None
_bound = {}  # per display: key code -> the character bound to it here


def _lib():
    global _x11
    if _x11 is None:
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        lib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        lib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        lib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XAutoRepeatOn.argtypes = [ctypes.c_void_p]
        lib.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        _x11 = lib
    return _x11


def keysym(char):
    """The X keysym of a character: Latin-1 keeps its code point, the rest use the Unicode range."""
    code = ord(char)
    return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 | code


def bind(display, chars):
    """Binds each character in chars that no key gives to a spare key; returns the characters it
    bound. Raises RuntimeError when the server has too few spare keys."""
    x = _lib()
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open X display " + display)
    try:
        low, high = ctypes.c_int(), ctypes.c_int()
        x.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        per = ctypes.c_int()
        table = x.XGetKeyboardMapping(dpy, low.value, count, ctypes.byref(per))
        try:
            rows = [[table[k * per.value + i] for i in range(per.value)] for k in range(count)]
        finally:
            x.XFree(table)
        present = {sym for row in rows for sym in row}
        wanted = []
        for c in chars:
            if keysym(c) not in present and c not in wanted:
                wanted.append(c)
        spare = [low.value + k for k, row in enumerate(rows) if all(sym == _NO_SYMBOL for sym in row)]
        # The highest spare keys: the low ones may still name physical keys of some layout.
        spare = spare[::-1]
        # Then keys bound here before to characters this text does not need: they were typed and
        # read by the time the caller sends more.
        ours = _bound.setdefault(display, {})
        spare += [code for code, c in ours.items()
                  if c not in chars and rows[code - low.value][:1] == [keysym(c)]]
        if len(wanted) > len(spare):
            raise RuntimeError("%d characters to bind, %d spare keys" % (len(wanted), len(spare)))
        for c, code in zip(wanted, spare):
            # Both levels, so a held Shift types the same character.
            syms = (ctypes.c_ulong * 2)(keysym(c), keysym(c))
            x.XChangeKeyboardMapping(dpy, code, 2, syms, 1)
            ours[code] = c
        x.XSync(dpy, 0)
        return wanted
    finally:
        x.XCloseDisplay(dpy)


def auto_repeat(display, on):
    """Turns the server's key repeat on or off. It stays off but while a test holds a key: xdotool
    sends a key's press and its release apart, and on a loaded machine it can be kept between them
    for longer than the repeat delay, so the server would type the key again."""
    x = _lib()
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open X display " + display)
    try:
        (x.XAutoRepeatOn if on else x.XAutoRepeatOff)(dpy)
        x.XSync(dpy, 0)
    finally:
        x.XCloseDisplay(dpy)

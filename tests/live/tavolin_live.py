"""The real program on a real X server, for tests that need what offscreen Qt cannot give:
X key events with auto-repeat, keyboard layouts, the window system's focus and the AT-SPI tree.

Use with /usr/bin/python3 (the Debian interpreter, which has pyatspi):

    import tavolin_live as live
    with live.Session() as s:          # private Xvfb, D-Bus, AT-SPI and settings folder
        s.start()                      # the program, its window focused and its tree readable
        s.key("ctrl+d")
        assert s.find(name="No duplicates").checked()

A test module calls live.main() instead of unittest.main(): it exits with 77 (skipped) when no
Xvfb is installed or the program is not given. See README.md in this folder.
"""

import atexit
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import x_keys

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def binary():
    """The program under test: $TVL_BINARY, else build/tavolin next to this source tree."""
    path = os.environ.get("TVL_BINARY")
    if path:
        return path
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "build", "tavolin"))


def available():
    return shutil.which("Xvfb") is not None and shutil.which("xdotool") is not None and os.access(binary(), os.X_OK)


# The least time any wait gives the program. The tests run beside builds and other tests, where
# the program may take seconds to answer what takes it milliseconds on a quiet machine; a wait
# ends as soon as its state holds, so only a wait for something that must not happen takes this
# long.
PATIENCE = float(os.environ.get("TVL_LIVE_PATIENCE", "10"))

# The example most tests start from, and the text of its city group.
EXAMPLE = "Local search ad keywords"
CITIES = "New York\nLos Angeles\nChicago\nHouston\nPhoenix\nSeattle\nDenver\nBoston"


def ibus_available(engine="hangul"):
    """Whether ibus and the given engine are installed (scripts/setup.sh installs ibus-hangul)."""
    return (shutil.which("ibus-daemon") is not None and shutil.which("ibus") is not None
            and os.path.exists("/usr/share/ibus/component/%s.xml" % engine))


def wait_until(predicate, timeout=5.0, interval=0.05):
    """Polls until predicate() is truthy; returns its last value (falsy on timeout). The timeout is
    at least PATIENCE seconds."""
    end = time.monotonic() + max(timeout, PATIENCE)
    while True:
        value = predicate()
        if value or time.monotonic() >= end:
            return value
        time.sleep(interval)


def pump():
    """Hands the AT-SPI events that have arrived to their listeners (they wait for the main loop)."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


class Notices:
    """The notices the program has shown since this was made. A notice stays three seconds, which
    one look through the tree on a loaded machine can take, so each is taken from the event AT-SPI
    sends as its label shows or, while it shows, changes its text."""

    EVENTS = ("object:state-changed:showing", "object:property-change:accessible-name")

    def __init__(self):
        import pyatspi
        self.shown = []
        for kind in self.EVENTS:
            pyatspi.Registry.registerEventListener(self._on_event, kind)

    def _on_event(self, event):
        try:
            if event.source.getRoleName() != "label":
                return
            if event.type.startswith("object:state-changed:showing") and event.detail1 != 1:
                return
            self.shown.append(event.source.name)
        except Exception:  # a label that went away before its event was read
            pass

    def close(self):
        import pyatspi
        for kind in self.EVENTS:
            pyatspi.Registry.deregisterEventListener(self._on_event, kind)

    def seen(self, text, timeout=5.0):
        """Waits until a notice with exactly this text has shown; false on timeout."""
        return wait_until(lambda: (pump(), text in self.shown)[1], timeout)


_bus = {}


def _private_bus(env):
    """One private D-Bus session per test process, shared by its sessions: pyatspi binds to the bus
    of its first use and cannot move to another."""
    if "address" not in _bus:
        # No display: the accessibility bus must outlive each session's X server.
        # Its own runtime folder: the accessibility bus puts its socket there.
        env = {k: v for k, v in env.items() if k != "DISPLAY"}
        _bus["dir"] = tempfile.mkdtemp(prefix="tvl-live-bus-")
        env["XDG_RUNTIME_DIR"] = _bus["dir"]
        p = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, start_new_session=True)
        address = p.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        _bus["address"] = address
        _bus["process"] = p
        atexit.register(_stop_bus)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    return _bus["address"]


def _stop_bus():
    p = _bus.get("process")
    if p is not None and p.poll() is None:
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
    shutil.rmtree(_bus.get("dir", ""), ignore_errors=True)


class Node:
    """One accessible object of the program, read through AT-SPI."""

    def __init__(self, acc):
        self.acc = acc

    @property
    def name(self):
        return self.acc.name

    @property
    def role(self):
        return self.acc.getRoleName()

    def states(self):
        import pyatspi
        return set(pyatspi.stateToString(s) for s in self.acc.getState().getStates())

    def checked(self):
        st = self.states()
        return "checked" in st or "pressed" in st

    def focused(self):
        return "focused" in self.states()

    def text(self):
        t = self.acc.queryText()
        return t.getText(0, -1)

    def center(self):
        """Screen coordinates of the object's centre (the window sits at 0,0 without a window manager)."""
        import pyatspi
        ext = self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return ext.x + ext.width // 2, ext.y + ext.height // 2

    def extents(self):
        import pyatspi
        e = self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def children(self):
        return [Node(self.acc.getChildAtIndex(i)) for i in range(self.acc.childCount)]

    def __repr__(self):
        return "Node(%r, %r)" % (self.role, self.name)


class Session:
    """A private X server, D-Bus session with AT-SPI, settings folder and, after start(), the program."""

    def __init__(self, width=1600, height=1000, env=None):
        self.size = (width, height)
        self.extra_env = dict(env or {})
        self.procs = []
        self.app = None
        self.wid = None
        self.dir = tempfile.mkdtemp(prefix="tvl-live-")
        self.display = None
        self.env = None
        self._root = None

    # ---- set-up ------------------------------------------------------------------------------
    def __enter__(self):
        self._start_x()
        self._start_dbus()
        return self

    def __exit__(self, *exc):
        self.close()

    def _spawn(self, args, **kw):
        p = subprocess.Popen(args, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def _start_x(self):
        r, w = os.pipe()
        # -noreset: the server would reset once its last client has gone, as when a test kills the
        # program, and a program started again meanwhile could not connect.
        self._spawn(["Xvfb", "-displayfd", str(w), "-noreset", "-screen", "0", "%dx%dx24" % self.size,
                     "-nolisten", "tcp"],
                    pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        for d in ("cfg", "home", "tmp", "runtime"):
            os.makedirs(os.path.join(self.dir, d), exist_ok=True)
        os.chmod(os.path.join(self.dir, "runtime"), 0o700)
        env = dict(os.environ)
        for k in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "TVL_KEYLOG",
                  "QT_IM_MODULE", "IBUS_ADDRESS", "XMODIFIERS"):
            env.pop(k, None)
        env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": os.path.join(self.dir, "cfg"),
            "HOME": os.path.join(self.dir, "home"),
            "TMPDIR": os.path.join(self.dir, "tmp"),
            "XDG_RUNTIME_DIR": os.path.join(self.dir, "runtime"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "NO_AT_BRIDGE": "0",
            "LANG": "C.UTF-8",
        })
        env.update(self.extra_env)
        self.env = env
        self.setxkbmap("us")

    def _start_dbus(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = _private_bus(self.env)

    def start_ibus(self):
        """Starts an ibus daemon of this session's own, on a D-Bus session bus and socket of its own
        with its settings in memory; a program started after it types through it. Call before
        start(); then engine() picks the engine once the program's window has the focus."""
        env = dict(self.env, GSETTINGS_BACKEND="memory")
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        address = "unix:path=" + os.path.join(self.dir, "runtime", "ibus")
        env["IBUS_ADDRESS"] = address
        self._spawn(["ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--address=" + address],
                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ibus_env = env
        # Until the daemon listens, the client fails an assertion instead of answering.
        if not wait_until(lambda: "IBUS_IS_BUS" not in self._ibus("engine").stderr, 20):
            raise RuntimeError("ibus-daemon did not start")
        self.env["IBUS_ADDRESS"] = address
        self.env["QT_IM_MODULE"] = "ibus"

    def _ibus(self, *args):
        return subprocess.run(["ibus", *args], env=self.ibus_env, capture_output=True, text=True)

    def engine(self, name):
        """Makes `name` (e.g. "hangul") the input method engine of the focused window."""
        r = self._ibus("engine", name)
        if r.returncode != 0:
            raise RuntimeError("ibus engine %s: %s" % (name, r.stderr))
        if not wait_until(lambda: self._ibus("engine").stdout.strip() == name, 10):
            raise RuntimeError("ibus did not switch to " + name)

    def start(self, args=(), keylog=True, language=None):
        """Starts the program and waits until its window is focused and its AT-SPI tree is readable."""
        env = dict(self.env)
        if keylog:
            env["TVL_KEYLOG"] = "1"
        if language:
            env["LANGUAGE"] = language
        with open(os.path.join(self.dir, "app.log"), "w") as log:
            self.app = self._spawn([binary(), *args], env=env, stdout=log, stderr=subprocess.STDOUT)
        wid = wait_until(lambda: self._main_window(), timeout=20)
        if not wid:
            raise RuntimeError("the program's window did not appear; log: " + self.log_text())
        self.wid = wid
        x_keys.auto_repeat(self.display, False)
        self.focus_window()
        if not wait_until(lambda: self._find_root(), timeout=20):
            raise RuntimeError("the program did not appear in the AT-SPI tree")
        time.sleep(0.3)
        return self

    def _windows(self, *criteria):
        """The visible X windows that xdotool's search criteria match, less the 1×1 and 3×3 ones Qt
        keeps for itself."""
        ids = self.xdo("search", "--onlyvisible", *criteria, check=False).split()
        return [i for i in ids if not any(tiny in self.xdo("getwindowgeometry", i, check=False)
                                           for tiny in ("Geometry: 1x1", "Geometry: 3x3"))]

    def _main_window(self):
        windows = self._windows("--name", "Tavolin")
        return windows[0] if windows else None

    def other_windows(self):
        """The visible windows other than the program's main window: its dialogs and open native
        menus (a menu has a class but no name)."""
        return [w for w in self._windows("--class", ".") if w != self.wid]

    def answer_file_dialog(self, path):
        """Types a full path into the file dialog that the last action opened and accepts it; returns
        once the dialog has closed and the main window has the keyboard again."""
        if not wait_until(self.other_windows, 5):
            raise AssertionError("no file dialog for " + path)
        field = self.wait_focused(lambda n: n.role == "text" and n.name == "File name:")
        if field is None:
            raise AssertionError("the file dialog's name field did not take the keyboard")
        self.key("ctrl+a")
        self.type(path)
        if not wait_until(lambda: field.text() == path, 5):
            raise AssertionError("typed %r into the file dialog, which reads %r" % (path, field.text()))
        self.key("Return")
        if not wait_until(lambda: not self.other_windows(), 5):
            raise AssertionError("the file dialog stayed open")
        self.focus_window()

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        self.procs = []
        if os.environ.get("TVL_LIVE_KEEP") is None:
            shutil.rmtree(self.dir, ignore_errors=True)

    def log_text(self):
        try:
            with open(os.path.join(self.dir, "app.log")) as f:
                return f.read()
        except OSError:
            return ""

    def alive(self):
        return self.app is not None and self.app.poll() is None

    # ---- X input -----------------------------------------------------------------------------
    def xdo(self, *args, check=True):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError("xdotool %s: %s" % (" ".join(args), r.stderr))
        return r.stdout

    def focus_window(self):
        self.xdo("windowfocus", "--sync", self.wid, check=False)

    def key(self, *keys, settle=0.25):
        """Presses and releases each key combination, e.g. key("ctrl+d"), key("Escape", "Tab")."""
        self.xdo("key", "--clearmodifiers", "--delay", "60", *keys)
        self.sync(settle)

    def type(self, text, settle=0.25):
        self.send_text(text)
        self.sync(settle)

    def send_text(self, text):
        """Sends the keys of text without waiting for the program; a character the layout lacks
        gets a key of its own first (see x_keys)."""
        x_keys.bind(self.display, set(text) - set("\n\t"))
        self.xdo("type", "--delay", "40", text)

    def keys_taken(self, timeout=10.0):
        """Waits until the program has taken in every key sent before; false on timeout. A Shift
        press and release, which change nothing, reach the key log after them (needs the key log,
        which start() turns on)."""
        seen = len(self.keylog())
        self.xdo("key", "shift")
        return wait_until(lambda: any(line.startswith("Released logical=Named(Shift)")
                                      for line in self.keylog()[seen:]), timeout)

    def hold(self, combo, seconds, settle=0.4):
        """Holds a key combination (the X server auto-repeats the last key) for `seconds`."""
        x_keys.auto_repeat(self.display, True)
        try:
            self.xdo("keydown", combo)
            time.sleep(seconds)
            self.xdo("keyup", combo)
        finally:
            x_keys.auto_repeat(self.display, False)
        self.sync(settle)

    # No --sync: xdotool waits for a pointer motion that never comes when the pointer is already there.
    def move(self, x, y, settle=0.1):
        self.xdo("mousemove", str(x), str(y))
        self.sync(settle)

    def click(self, x, y, button=1, settle=0.3):
        self.xdo("mousemove", str(x), str(y), "sleep", "0.05", "click", str(button))
        self.sync(settle)

    def sync(self, settle=0.0):
        """Lets the program take in what was just sent before the caller reads its state.

        xdotool has returned once the X server queued the events for the program, but the program
        may answer a reading before it takes them in: a check of what the keys change waits for
        that state (LiveTestCase.assertBecomes, keys_taken). The short settle remains for what the
        events start (an animation, a popup)."""
        time.sleep(settle)
        try:
            window = self.root().acc.getChildAtIndex(0)
            if window is not None:
                import pyatspi
                window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            pass  # no window or no tree (the program ended, a test without AT-SPI): nothing to wait for

    def click_node(self, node, button=1, settle=0.3):
        x, y = node.center()
        self.click(x, y, button, settle)

    def open_example(self, name=EXAMPLE):
        """Clicks the empty state's card of that example; the caller waits for what it needs of it."""
        self.click_node(self.find(name=name, role="push button"))

    def setxkbmap(self, layout, variant=None):
        args = ["setxkbmap", "-display", self.display, layout] + (["-variant", variant] if variant else [])
        subprocess.run(args, env=self.env, check=True)
        time.sleep(0.2)

    def screenshot(self, path):
        """The screen as PNG (needs xwd and ImageMagick's convert); returns False when they are missing."""
        if not shutil.which("xwd") or not shutil.which("convert"):
            return False
        xwd = subprocess.run(["xwd", "-root", "-silent", "-display", self.display], capture_output=True)
        subprocess.run(["convert", "xwd:-", path], input=xwd.stdout, check=False)
        return True

    # ---- key log -----------------------------------------------------------------------------
    def keylog_path(self):
        return os.path.join(self.dir, "tmp", "tvl_keys.log")

    def keylog(self):
        try:
            with open(self.keylog_path(), encoding="utf-8") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def clear_keylog(self):
        try:
            os.remove(self.keylog_path())
        except OSError:
            pass

    # ---- AT-SPI ------------------------------------------------------------------------------
    def _find_root(self):
        import pyatspi
        from gi.repository import GLib
        # The desktop's list of applications follows the registry's signals, which arrive only
        # while the main loop runs.
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            try:
                pid = app.get_process_id()
            except Exception:
                pid = None
            if pid == self.app.pid or (app.name or "").lower() == "tavolin":
                self._root = app
                return app
        return None

    def root(self):
        return Node(self._root or self._find_root())

    def all(self, name=None, role=None, where=None):
        """Every accessible node matching the given name (exact), role name and predicate."""
        import pyatspi
        root = self._root or self._find_root()
        found = []

        def match(acc):
            try:
                if name is not None and acc.name != name:
                    return False
                if role is not None and acc.getRoleName() != role:
                    return False
                if where is not None and not where(Node(acc)):
                    return False
                return True
            except Exception:
                return False

        def walk(acc, depth):
            if acc is None or depth > 60:
                return
            if match(acc):
                found.append(Node(acc))
            try:
                n = acc.childCount
            except Exception:
                return
            for i in range(n):
                try:
                    walk(acc.getChildAtIndex(i), depth + 1)
                except Exception:
                    pass

        walk(root, 0)
        return found

    def find(self, name=None, role=None, where=None, timeout=15.0):
        """The first node matching; waits up to `timeout` for it (a bound for a busy machine, not a
        pause); raises LookupError otherwise."""
        nodes = wait_until(lambda: self.all(name, role, where), timeout=timeout)
        if not nodes:
            raise LookupError("no accessible node name=%r role=%r" % (name, role))
        return nodes[0]

    def exists(self, name=None, role=None, where=None):
        return bool(self.all(name, role, where))

    def focused(self):
        """The node that AT-SPI reports as focused, or None."""
        nodes = self.all(where=lambda n: n.focused())
        return nodes[-1] if nodes else None

    def wait_focused(self, where, timeout=15.0):
        """The focused node once where(node) holds for it; None if it did not within `timeout`."""
        def matching():
            node = self.focused()
            try:
                return node if node is not None and where(node) else None
            except Exception:
                return None  # the node went away while being read: look again
        return wait_until(matching, timeout=timeout)


class LiveTestCase(unittest.TestCase):
    """A test case with a fresh session and program per test (self.s)."""

    start_args = ()
    # Set-ups tried before the test gives up: on a machine shared with other X servers and builds,
    # a fresh server or program now and then fails to come up (a display taken in between, a
    # window that does not appear in time). Only the set-up is tried again, never a test's checks.
    setup_attempts = 3
    # "ibus": the program types through an ibus daemon of the session's own (skipped without ibus).
    input_method = None

    def setUp(self):
        if self.input_method == "ibus" and not ibus_available():
            self.skipTest("ibus or ibus-hangul is not installed")
        for attempt in range(self.setup_attempts):
            session = Session()
            try:
                session.__enter__()
                if self.input_method == "ibus":
                    session.start_ibus()
                session.start(self.start_args)
            except RuntimeError as error:
                session.close()
                if attempt + 1 == self.setup_attempts:
                    raise
                sys.stderr.write("set-up failed, trying again: %s\n" % str(error).splitlines()[0])
                continue
            self.s = session
            self.addCleanup(session.close)
            return

    def assertBecomes(self, read, expected, timeout=5.0, msg=None):
        """Waits until read() gives `expected` and judges that reading; fails with the last value
        read when it did not within `timeout` (a bound for a busy machine, not a pause). Every
        check of what an action changes waits so: the program may serve a reading before the
        keys sent ahead of it."""
        last = []

        def matches():
            try:
                value = read()
            except Exception as error:  # a node that went away while read: look again
                value = error
            last[:] = [value]
            return value == expected
        if not wait_until(matches, timeout=timeout):
            self.assertEqual(last[0], expected, msg)

    def tearDown(self):
        if not self.s.alive():
            self.fail("the program ended during the test; log:\n" + self.s.log_text())


def main():
    if not available():
        print("skipped: Xvfb, xdotool or the program (%s) is missing" % binary())
        sys.exit(SKIP)
    unittest.main(verbosity=2)

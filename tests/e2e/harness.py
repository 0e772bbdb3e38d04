"""Runs the real program under Xvfb and looks at it as a person would.

Each test starts its own X server, starts the built program in a folder of its choice, sends
keys and clicks with xdotool, and reads the screen straight from the X server. Waits poll for
what they expect with generous time-outs; nothing rests on a fixed sleep.
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image

BINARY_DIR = os.environ.get("LUMIVUE_BINARY_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SHOTS_DIR = os.environ.get("LUMIVUE_SHOTS_DIR", os.path.join(BINARY_DIR, "e2e-shots"))
VIEWER_TITLE = "Lumivue Slide Viewer by Brannock LTD"
TIMEOUT = float(os.environ.get("LUMIVUE_E2E_TIMEOUT", "40"))


def wait_for(predicate, what, timeout=TIMEOUT, interval=0.05):
    """Polls until predicate() gives a true value and returns it; fails the test on time-out."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class ScreenReader:
    """Reads screen areas straight from the X server through libX11: a few milliseconds a
    read, fast enough to see every slide of a half-second show, where a screenshot tool
    needs hundreds of milliseconds on a busy machine."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(display_name.encode())
        if not self.connection:
            raise RuntimeError("cannot open display " + display_name)
        self.root = self.x11.XDefaultRootWindow(self.connection)

    def read(self, left, top, width, height):
        z_pixmap, all_planes = 2, 0xFFFFFFFFFFFFFFFF
        image = self.x11.XGetImage(self.connection, self.root, left, top, width, height,
                                   all_planes, z_pixmap)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            xi = image.contents
            if xi.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected {xi.bits_per_pixel} bits a pixel")
            data = ctypes.string_at(xi.data, xi.bytes_per_line * xi.height)
            return Image.frombuffer("RGB", (width, height), data, "raw", "BGRX",
                                    xi.bytes_per_line, 1)
        finally:
            self.x11.XDestroyImage(image)

    def close(self):
        self.x11.XCloseDisplay(self.connection)


class Display:
    """An Xvfb server of its own, on a free display number."""

    def __init__(self, width=1280, height=1024):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.width, self.height = width, height
        self.reader = None
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.window_manager = None
        if shutil.which("openbox"):
            # A window manager, so that windows open maximised and take the focus as on a desktop.
            self.window_manager = subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(lambda: "window id" in self.run(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout,
                "the window manager")

    def close(self):
        if self.reader:
            self.reader.close()
        if self.window_manager:
            self.window_manager.terminate()
            self.window_manager.wait(timeout=10)
        self.server.terminate()
        self.server.wait(timeout=10)

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True, text=True)

    def screenshot(self, save_as=None):
        """The whole screen as an RGB picture; save_as keeps a copy among the test's shots."""
        if self.reader is None:
            self.reader = ScreenReader(self.name)
        image = self.reader.read(0, 0, self.width, self.height)
        if save_as:
            os.makedirs(SHOTS_DIR, exist_ok=True)
            image.save(os.path.join(SHOTS_DIR, save_as))
        return image

    def pixel(self, x, y):
        return self.screenshot().getpixel((x, y))

    def windows(self, name):
        """Ids of the visible windows whose title is exactly name."""
        result = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$", check=False)
        return [int(w) for w in result.stdout.split()]

    def geometry(self, window):
        """(x, y, width, height) of a window's inside on the screen (xwininfo counts a
        window manager's frame once, where xdotool counts it twice)."""
        out = self.run("xwininfo", "-id", str(window)).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def key(self, *keys, window=None):
        args = ["xdotool", "key", "--delay", "30"]
        if window:
            args += ["--window", str(window)]
        self.run(*args, *keys)

    def type_text(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    def click(self, x, y, button=1):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))

    def double_click(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat", "2",
                 "--delay", "80", "1")


class Program:
    """The built viewer, started in a folder as its current folder."""

    def __init__(self, display, folder, env=None, binary="lumivue", args=()):
        self.display = display
        self.log = tempfile.TemporaryFile()
        run_env = dict(display.env, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        run_env.update(env or {})
        # A variable given as None is left out.
        run_env = {name: value for name, value in run_env.items() if value is not None}
        self.process = subprocess.Popen([os.path.join(BINARY_DIR, binary), *args], cwd=folder,
                                        env=run_env, stdout=self.log, stderr=subprocess.STDOUT)

    def exited(self):
        return self.process.poll() is not None

    def wait_exit(self, timeout=TIMEOUT):
        wait_for(self.exited, "the program to end", timeout)
        return self.process.returncode

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def close(self):
        if not self.exited():
            self.process.kill()
            self.process.wait(timeout=10)
        self.log.close()


def tools_missing():
    return [t for t in ("Xvfb", "xdotool", "xprop", "xwininfo") if not shutil.which(t)]


class EndToEndTest(unittest.TestCase):
    """Gives each test a display; start() starts the program on it."""

    def setUp(self):
        missing = tools_missing()
        if missing:
            self.skipTest("missing tools: " + ", ".join(missing))
        if not os.path.exists(os.path.join(BINARY_DIR, "lumivue")):
            self.skipTest("no built program in " + BINARY_DIR)
        self.display = Display()
        self.addCleanup(self.display.close)
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        # A settings folder of the test's own, so the user's settings never leak in.
        self.config_home = os.path.join(self.scratch.name, "config")
        os.makedirs(self.config_home)

    def start(self, folder, env=None, args=()):
        run_env = {"XDG_CONFIG_HOME": self.config_home,
                   "XDG_CONFIG_DIRS": os.path.join(self.scratch.name, "xdg")}
        run_env.update(env or {})
        program = Program(self.display, folder, run_env, args=args)
        self.addCleanup(program.close)
        return program

    def viewer_window(self, program):
        def found():
            if program.exited():
                raise AssertionError("the program ended early:\n" + program.output())
            return self.display.windows(VIEWER_TITLE)
        return wait_for(found, "the viewer window")[0]

    def client_origin(self, window):
        """Where the viewer's client area begins on the screen: below its menu bar.

        Window managers report a reparented window's place in different ways, so the menu
        bar is found on the screen: the first row of the viewer's black background below a
        run of the light menu bar."""
        x = max(self.display.geometry(window)[0], 0) + 3

        def find():
            shot = self.display.screenshot()
            seen_menu_bar = False
            for y in range(shot.height):
                r, g, b = shot.getpixel((x, y))
                if min(r, g, b) > 200:
                    seen_menu_bar = True
                elif seen_menu_bar and (r, g, b) == (0, 0, 0):
                    return x - 3, y
            return None
        return wait_for(find, "the viewer's client area")

    def make_folder(self, name="pictures"):
        path = os.path.join(self.scratch.name, name)
        os.makedirs(path, exist_ok=True)
        return path


def write_picture(folder, name, size, colour):
    path = os.path.join(folder, name)
    Image.new("RGB", size, colour).save(path)
    return path


def close_to(a, b, tolerance=12):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))

"""A file manager's thumbnail service draws WMF and EMF thumbnails through the installed
thumbnailer entry: tumblerd (Thunar's service) on a private session bus is asked over D-Bus for
the thumbnails of the sample metafiles, and the PNGs it writes into the thumbnail cache show the
pictures, text included.

The program comes from a scratch `cmake --install` of the build, or from LUMIVUE_INSTALLED_PREFIX
(/usr once the package is installed)."""
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import BINARY_DIR, wait_for  # noqa: E402
from test_install import SOURCE_DIR, install  # noqa: E402

from PIL import Image, ImageChops, ImageStat  # noqa: E402

INSTALLED_PREFIX = os.environ.get("LUMIVUE_INSTALLED_PREFIX")
SERVICE = "org.freedesktop.thumbnails.Thumbnailer1"
SERVICE_PATH = "/org/freedesktop/thumbnails/Thumbnailer1"
# The colour of the samples' text, which a loader that leaves out text does not draw.
TEXT_COLOUR = (30, 40, 80)


def tumblerd():
    found = glob.glob("/usr/lib/*/tumbler-1/tumblerd") + glob.glob("/usr/lib/tumbler-1/tumblerd")
    return found[0] if found else None


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


class ThumbnailService(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not tumblerd():
            raise unittest.SkipTest("tumbler is not installed (scripts/install-packages has it)")
        cls.scratch = tempfile.TemporaryDirectory()
        if INSTALLED_PREFIX:
            cls.prefix = INSTALLED_PREFIX
        else:
            if not os.path.exists(os.path.join(BINARY_DIR, "lumivue-render")):
                cls.scratch.cleanup()
                raise unittest.SkipTest("no built program in " + BINARY_DIR)
            cls.prefix = os.path.join(cls.scratch.name, "prefix")
            install(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def setUp(self):
        self.home = tempfile.mkdtemp(dir=self.scratch.name)
        self.cache = os.path.join(self.home, "cache")
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        data_dirs = [os.path.join(self.prefix, "share"), "/usr/local/share", "/usr/share"]
        self.env = dict(os.environ, HOME=self.home, XDG_CACHE_HOME=self.cache,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_RUNTIME_DIR=runtime, XDG_DATA_DIRS=":".join(data_dirs),
                        PATH=os.path.join(self.prefix, "bin") + ":" + os.environ["PATH"])
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env, text=True)
        self.addCleanup(self.stop, self.bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().strip()
        self.bus.stdout.close()
        self.log = open(os.path.join(self.home, "tumblerd.log"), "w+")
        self.addCleanup(self.log.close)
        self.service = subprocess.Popen([tumblerd()], env=self.env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.addCleanup(self.stop, self.service)
        wait_for(self.service_is_up, "tumblerd on the private bus")
        # The service tells of a thumbnail it cannot make only by a signal.
        self.signals = open(os.path.join(self.home, "signals.log"), "w+")
        self.addCleanup(self.signals.close)
        self.monitor = subprocess.Popen(
            ["dbus-monitor", "--session", f"type='signal',interface='{SERVICE}',member='Error'"],
            env=self.env, stdout=self.signals, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop, self.monitor)
        wait_for(self.monitor_is_up, "dbus-monitor")

    @staticmethod
    def stop(process):
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def service_is_up(self):
        if self.service.poll() is not None:
            raise AssertionError("tumblerd ended:\n" + self.service_log())
        names = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
            env=self.env, capture_output=True, text=True).stdout
        return f'"{SERVICE}"' in names

    def monitor_is_up(self):
        self.signals.seek(0)
        return "NameAcquired" in self.signals.read()

    def service_log(self):
        self.log.seek(0)
        return self.log.read()

    def queue(self, uris, mime_types):
        subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=" + SERVICE, SERVICE_PATH,
             SERVICE + ".Queue", "array:string:" + ",".join(uris),
             "array:string:" + ",".join(mime_types), "string:normal", "string:default",
             "uint32:0"], env=self.env, check=True, capture_output=True)

    def cached(self, uri):
        name = hashlib.md5(uri.encode()).hexdigest() + ".png"
        path = os.path.join(self.cache, "thumbnails", "normal", name)
        self.signals.seek(0)
        if "member=Error" in self.signals.read():
            self.signals.seek(0)
            raise AssertionError("the service failed:\n" + self.signals.read() + self.service_log())
        return path if os.path.exists(path) else None

    def rendered(self, picture):
        out = os.path.join(self.home, os.path.basename(picture) + ".png")
        subprocess.run([os.path.join(self.prefix, "bin", "lumivue-render"), "--size", "128",
                        picture, out], env=self.env, check=True, capture_output=True)
        return Image.open(out).convert("RGB")

    def test_metafile_thumbnails_show_the_pictures_with_their_text(self):
        folder = os.path.join(self.home, "pictures")
        os.makedirs(folder)
        pictures = {}
        # Under its older name a WMF meets Debian's WMF loader for GdkPixbuf, which draws no
        # text, where it is installed: the program's thumbnailer goes first.
        for sample, name, mime in (("drawing.wmf", "drawing.wmf", "image/wmf"),
                                   ("drawing.wmf", "older.wmf", "image/x-wmf"),
                                   ("drawing.emf", "drawing.emf", "image/emf")):
            path = shutil.copy(os.path.join(SOURCE_DIR, "samples", sample),
                               os.path.join(folder, name))
            pictures["file://" + urllib.parse.quote(path)] = (path, mime)
        self.queue(list(pictures), [mime for _, mime in pictures.values()])
        for uri, (path, _) in pictures.items():
            with self.subTest(picture=os.path.basename(path)):
                thumbnail_file = wait_for(lambda: self.cached(uri), "the thumbnail of " + uri)
                # The service writes the PNG under a temporary name and renames it: once it
                # is there, it is whole.
                with Image.open(thumbnail_file) as thumbnail:
                    self.assertEqual(thumbnail.text.get("Thumb::URI"), uri)
                    self.assertEqual(thumbnail.size, (128, 96))
                    shown = thumbnail.convert("RGB")
                expected = self.rendered(path)
                difference = ImageStat.Stat(ImageChops.difference(shown, expected)).mean
                self.assertLess(max(difference), 2, "the service's thumbnail is the program's")
                text = sum(1 for p in shown.getdata() if near(p, TEXT_COLOUR, 40))
                self.assertGreater(text, 20, "the thumbnail shows the picture's text")


if __name__ == "__main__":
    unittest.main()

"""The installed viewer starts as a desktop starts it: from the menu (its desktop entry, no
file), through "Open With" (the entry with a picture) and as `lumivue FILE` found on the PATH.
Each start is made by `gio launch`, GLib's own launcher, or by the shell's lookup, never by the
test's reading of the entry.

The program comes from a scratch `cmake --install` of the build, or from LUMIVUE_INSTALLED_PREFIX
(/usr once the package is installed)."""
import os
import shutil
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import VIEWER_TITLE, EndToEndTest, close_to, wait_for, write_picture  # noqa: E402
from test_install import install  # noqa: E402

INSTALLED_PREFIX = os.environ.get("LUMIVUE_INSTALLED_PREFIX")
RED = (230, 20, 20)


class DesktopLaunch(EndToEndTest):
    def setUp(self):
        if not shutil.which("gio"):
            self.skipTest("gio (libglib2.0-bin) launches desktop entries")
        super().setUp()
        self.prefix = INSTALLED_PREFIX or os.path.join(self.scratch.name, "prefix")
        if not INSTALLED_PREFIX:
            install(self.prefix)
        self.entry = os.path.join(self.prefix, "share", "applications", "lumivue.desktop")
        self.home = self.make_folder("home")
        self.env = dict(self.display.env, HOME=self.home, XDG_CONFIG_HOME=self.config_home,
                        XDG_CONFIG_DIRS=os.path.join(self.scratch.name, "xdg"),
                        XDG_DATA_DIRS=os.path.join(self.prefix, "share") + ":/usr/share",
                        PATH=os.path.join(self.prefix, "bin") + ":" + os.environ["PATH"],
                        QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.album = self.make_folder("album")
        self.picture = write_picture(self.album, "red.bmp", (200, 150), RED)

    def launch(self, *command):
        log = open(os.path.join(self.scratch.name, "launch.log"), "w+")
        self.addCleanup(log.close)
        subprocess.run(command, env=self.env, cwd=self.home, stdout=log, stderr=subprocess.STDOUT,
                       check=True, timeout=60)
        # The launcher hands the viewer over and ends: the viewer is found by its window.
        window = wait_for(lambda: self.display.windows(VIEWER_TITLE) or self.skip_splash(),
                          "the viewer window")[0]
        pid = int(self.display.run("xdotool", "getwindowpid", str(window)).stdout)
        self.addCleanup(self.end, pid)
        return window

    def skip_splash(self):
        self.display.key("a")
        return None

    @staticmethod
    def end(pid):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass

    def assert_shows_the_picture(self, window):
        origin = self.client_origin(window)
        wait_for(lambda: close_to(self.display.pixel(origin[0] + 21, origin[1] + 21), RED, 24),
                 "the picture at 20, 20")

    def test_open_with_shows_the_picture(self):
        self.assert_shows_the_picture(self.launch("gio", "launch", self.entry, self.picture))

    def test_lumivue_file_from_the_path_shows_the_picture(self):
        self.assert_shows_the_picture(self.launch("sh", "-c", 'lumivue "$0" &', self.picture))

    def test_menu_starts_the_viewer(self):
        window = self.launch("gio", "launch", self.entry)
        self.assertTrue(window)


if __name__ == "__main__":
    unittest.main()

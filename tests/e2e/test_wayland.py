"""The viewer as a native Wayland client on a real compositor: sway with its headless backend,
screenshots with grim and keys with wtype.

sway refuses to run as root, so when the test runs as root it runs sway and the viewer as an
unprivileged user of its own, made for the test. wtype brings a keyboard of its own at each
run and Qt listens only to the first, so one scenario sends all its keys in one run."""
import io
import os
import pwd
import shutil
import subprocess
import tempfile
import unittest

from PIL import Image

from harness import BINARY_DIR, TIMEOUT, close_to, wait_for

TEST_USER = "lumivue-wayland"
WIDTH, HEIGHT = 1920, 1080
RED = (220, 30, 30)
BLUE = (30, 60, 220)
GREEN = (20, 200, 60)
BLACK = (0, 0, 0)
# What sway needs to run with no screen, no input devices and no GPU.
SWAY_ENV = {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman", "WLR_HEADLESS_OUTPUTS": "1"}
SWAY_CONFIG = f"""output HEADLESS-1 mode {WIDTH}x{HEIGHT} bg #000000 solid_color
default_border none
default_floating_border none
focus_follows_mouse no
"""


def tools_missing():
    return [t for t in ("sway", "grim", "wtype") if not shutil.which(t)]


def test_user():
    """The user sway and the viewer run as: the one running the test, or when that is root
    an unprivileged user of the test's own, made the first time."""
    if os.geteuid() != 0:
        return None
    try:
        return pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                        "--shell", "/usr/sbin/nologin", TEST_USER], check=True)
        return pwd.getpwnam(TEST_USER)


class Compositor:
    """A headless sway of its own, with its runtime folder in `home`."""

    def __init__(self, home, user):
        self.user = user
        self.runtime = os.path.join(home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        config = os.path.join(home, "sway.conf")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                    "XDG_RUNTIME_DIR": self.runtime, "LC_ALL": "C.UTF-8", **SWAY_ENV}
        if user:
            for path in (home, self.runtime, config):
                os.chown(path, user.pw_uid, user.pw_gid)
        self.log = tempfile.TemporaryFile()
        self.process = self.start(["sway", "--config", config], stdout=self.log)
        socket = wait_for(self.socket, "the compositor's socket")
        self.env["WAYLAND_DISPLAY"] = socket
        # Up once it answers: a screenshot of the whole output comes back.
        wait_for(lambda: self.screenshot(check=False), "the compositor's first frame")

    def socket(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise AssertionError("sway ended:\n" + self.log.read().decode(errors="replace"))
        names = [n for n in os.listdir(self.runtime) if n.startswith("wayland-")
                 and not n.endswith(".lock")]
        return names[0] if names else None

    def start(self, args, env=None, stdout=subprocess.DEVNULL, cwd=None):
        extra = {}
        if self.user:
            extra = {"user": self.user.pw_uid, "group": self.user.pw_gid, "extra_groups": []}
        return subprocess.Popen(args, env=dict(self.env, **(env or {})), stdout=stdout,
                                stderr=subprocess.STDOUT, cwd=cwd, **extra)

    def run(self, args, check=True):
        process = self.start(args, stdout=subprocess.PIPE)
        out, _ = process.communicate(timeout=TIMEOUT)
        if check and process.returncode != 0:
            raise AssertionError(f"{args[0]} failed: {out.decode(errors='replace')}")
        return out if process.returncode == 0 else None

    def screenshot(self, check=True, save_as=None):
        data = self.run(["grim", "-t", "ppm", "-"], check=check)
        if data is None:
            return None
        image = Image.open(io.BytesIO(data)).convert("RGB")
        if save_as:
            shots = os.environ.get("LUMIVUE_SHOTS_DIR", os.path.join(BINARY_DIR, "e2e-shots"))
            os.makedirs(shots, exist_ok=True)
            image.save(os.path.join(shots, save_as))
        return image

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=10)
        self.log.close()


def photo_with_frame(path, size, inner, frame):
    photo = Image.new("RGB", size, frame)
    band = size[1] // 50
    photo.paste(inner, (band, band, size[0] - band, size[1] - band))
    photo.save(path, quality=92)


class Wayland(unittest.TestCase):
    def setUp(self):
        missing = tools_missing()
        if missing:
            self.skipTest("missing tools: " + ", ".join(missing))
        binary = os.path.join(BINARY_DIR, "lumivue")
        if not os.path.exists(binary):
            self.skipTest("no built program in " + BINARY_DIR)
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        home = self.scratch.name
        user = test_user()
        # The viewer runs from a copy the test user can reach, wherever the build lies.
        self.binary = os.path.join(home, "lumivue")
        shutil.copy(binary, self.binary)
        self.folder = os.path.join(home, "album")
        os.makedirs(self.folder)
        Image.new("RGB", (300, 200), RED).save(os.path.join(self.folder, "a.bmp"))
        photo_with_frame(os.path.join(self.folder, "b.jpg"), (3000, 2000), BLUE, GREEN)
        if user:
            for root, dirs, files in os.walk(home):
                for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                    os.chown(name, user.pw_uid, user.pw_gid)
        self.compositor = Compositor(home, user)
        self.addCleanup(self.compositor.close)

    def client_origin(self, shot):
        """The viewer's client area: the first black row below its light menu bar."""
        seen_menu_bar = False
        for y in range(shot.height // 4):
            r, g, b = shot.getpixel((3, y))
            if min(r, g, b) > 200:
                seen_menu_bar = True
            elif seen_menu_bar and (r, g, b) == BLACK:
                return y
        return None

    def test_a_picture_opens_steps_fits_and_the_program_ends_on_esc(self):
        viewer = self.compositor.start(
            [self.binary, os.path.join(self.folder, "a.bmp")], cwd=self.folder,
            env={"QT_QPA_PLATFORM": "wayland", "QT_WAYLAND_DISABLE_WINDOWDECORATION": "1",
                 "XDG_CONFIG_HOME": os.path.join(self.scratch.name, "config")})
        self.addCleanup(lambda: viewer.poll() is None and (viewer.kill(), viewer.wait()))

        def viewer_shown():
            shot = self.compositor.screenshot()
            top = self.client_origin(shot)
            if top is not None and close_to(shot.getpixel((25, top + 25)), RED, 40):
                return shot, top
            return None
        shot, top = wait_for(viewer_shown, "the named picture at 20, 20 in the viewer")
        self.compositor.screenshot(save_as="wayland-picture.png")
        # A native window the compositor gave the whole output, with its menu bar at the top.
        self.assertLess(top, 60)
        self.assertEqual(shot.getpixel((18, top + 25)), BLACK)
        client_height = HEIGHT - top

        # All the keys of the scenario in one run, with time to look between them; the first
        # waits for the new keyboard's key map to reach the viewer.
        keys = self.compositor.start(["wtype", "-s", "1500", "-k", "Right", "-s", "5000", "f",
                                      "-s", "5000", "-k", "Escape"])
        self.addCleanup(lambda: keys.poll() is None and (keys.kill(), keys.wait()))

        def at_own_size():
            shot = self.compositor.screenshot()
            return (close_to(shot.getpixel((25, top + 25)), GREEN, 40)
                    and close_to(shot.getpixel((300, top + 300)), BLUE, 40))
        wait_for(at_own_size, "the photo at its own size after Right", timeout=6)
        self.compositor.screenshot(save_as="wayland-next.png")

        scale = min(WIDTH / 3000, client_height / 2000)
        width, height = int(3000 * scale), int(2000 * scale)
        left, upper = (WIDTH - width) // 2, top + (client_height - height) // 2

        def fitted():
            shot = self.compositor.screenshot()
            return (close_to(shot.getpixel((left + 3, upper + height // 2)), GREEN, 40)
                    and close_to(shot.getpixel((left + width - 4, upper + height // 2)), GREEN, 40)
                    and close_to(shot.getpixel((WIDTH // 2, upper + height - 3)), GREEN, 40)
                    and shot.getpixel((left - 4, upper + height // 2)) == BLACK)
        wait_for(fitted, "the photo fitted into the window after F", timeout=6)
        self.compositor.screenshot(save_as="wayland-fitted.png")

        self.assertEqual(viewer.wait(timeout=TIMEOUT), 0)
        self.assertEqual(keys.wait(timeout=TIMEOUT), 0)


if __name__ == "__main__":
    unittest.main()

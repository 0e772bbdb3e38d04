#!/usr/bin/python3
"""Steps through 24-megapixel photographs in the real program under Xvfb and times, from the
click to the first change on the screen, what a person sees: a cold list click and clicks on
entries not read ahead (and when a wheel notch turned just after scrolls the picture, with the
whole of it read),
Next after
the picture has been on screen for a second, Next pressed again as soon as the picture
changed, and Blank, which decodes nothing (the floor of the method: input, repaint, screen
read); the same steps with the picture fitted into the view (F); then the memory the program holds after 20 steps, and after switching to thumbnail
mode. The program is pinned with taskset to the cores given. Every figure is the median of
its runs; the cost of starting xdotool for a click is measured and printed apart.

    bench/screen_step_bench.py [--cores 0-1] [--binary build/lumivue ...]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import VIEWER_TITLE, Display, EndToEndTest, close_to, wait_for  # noqa: E402
from PIL import Image, ImageChops  # noqa: E402

WIDTH, HEIGHT = 6000, 4000
# Each photo carries a flat patch at its top-left corner, so that its arrival shows at one
# pixel; neighbours in the list differ.
PATCHES = [(230, 40, 40), (40, 200, 60), (50, 70, 230)]
PROBE = (30, 30)  # in the client area: inside the patch of a picture placed at 20, 20
# Just above the foot of the patch: once the picture is scrolled down by a wheel notch (51
# pixels), the photograph's fields below it.
BELOW_PATCH = (30, 135)
ON_PICTURE = (400, 300)
NEXT_BUTTON = (656, 532)
PREV_BUTTON = (464, 532)
THUMBS_BUTTON = (464, 492)
BLANK_BUTTON = (608, 492)
BACKGROUND = (0, 0, 0)
FIRST_ENTRY = (700, 432)
ENTRY_HEIGHT = 13.1
# In the patch of a picture at its own size, below the patch of the picture fitted (an eighth).
BELOW_FITTED_PATCH = (30, 60)
PICTURES = 21


def photo(seed, patch):
    """Smooth light and colour fields with fine grain, as in a photograph."""
    light = Image.linear_gradient("L").resize((WIDTH, HEIGHT)).rotate(seed * 40 + 20, expand=False)
    grain = Image.effect_noise((WIDTH, HEIGHT), 10)
    bands = [ImageChops.add(ImageChops.multiply(light, Image.new("L", light.size, level)),
                            grain, scale=1.6, offset=-60)
             for level in (220 - seed * 30, 190, 150 + seed * 30)]
    picture = Image.merge("RGB", bands)
    picture.paste(patch, (0, 0, 120, 120))
    return picture


def make_folder(root):
    folder = os.path.join(root, "photos")
    os.makedirs(folder)
    sources = []
    for i, patch in enumerate(PATCHES):
        path = os.path.join(root, f"source{i}.jpg")
        photo(i, patch).save(path, quality=92)
        sources.append(path)
    for i in range(PICTURES):
        shutil.copyfile(sources[i % len(sources)], os.path.join(folder, f"photo{i:02}.jpg"))
    return folder, os.path.getsize(sources[0])


class Viewer:
    def __init__(self, display, binary, cores, folder, scratch):
        self.display = display
        env = dict(display.env, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                   XDG_CONFIG_DIRS=os.path.join(scratch, "xdg"))
        self.process = subprocess.Popen(["taskset", "-c", cores, binary], cwd=folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The test harness finds the viewer and its client area; it needs only a display.
        finder = EndToEndTest("run")
        finder.display = display
        wait_for(lambda: display.windows("Lumivue") or display.windows(VIEWER_TITLE),
                 "the program")
        display.key("a")
        self.window = wait_for(lambda: display.windows(VIEWER_TITLE), "the viewer")[0]
        self.origin = finder.client_origin(self.window)
        display.screenshot()  # opens the screen reader
        self.pointer = None
        self.sending = []

    def at(self, point):
        return self.origin[0] + point[0], self.origin[1] + point[1]

    def probe(self, point=PROBE):
        x, y = self.at(point)
        return self.display.reader.read(x, y, 1, 1).getpixel((0, 0))

    def wait_for(self, colour, started, point=PROBE):
        while not close_to(self.probe(point), colour, 30):
            if time.monotonic() - started > 60:
                raise AssertionError("the picture did not change")
        return time.monotonic() - started

    def point_at(self, point):
        """Moves the pointer to a point of the client area. xdotool's --sync waits for the
        pointer to move, and for seconds when it is there already."""
        if point != self.pointer:
            x, y = self.at(point)
            self.display.run("xdotool", "mousemove", "--sync", str(x), str(y))
            self.pointer = point

    def send(self, *args):
        """Starts xdotool on the input `args` and leaves it running: after a click it waits a
        tenth of a second before it ends, which neither the times below nor the next click may
        wait for."""
        self.sending = [p for p in self.sending if p.poll() is None]
        self.sending.append(subprocess.Popen(["xdotool", *args], env=self.display.env))

    def click_and_time(self, point, colour):
        """Seconds from the click to the probe showing `colour`."""
        self.point_at(point)
        started = time.monotonic()
        self.send("click", "1")
        return self.wait_for(colour, started)

    def click_and_time_whole(self, point, colour):
        """Seconds from the click to the probe showing `colour`, and to the picture scrolled by
        a wheel notch turned over it just after the click, which the program takes once the
        click's handler ended, with the whole picture read."""
        self.point_at(point)
        x, y = self.at(ON_PICTURE)
        started = time.monotonic()
        self.send("click", "--delay", "0", "1", "mousemove", "--sync", str(x), str(y), "click",
                  "5")
        self.pointer = ON_PICTURE
        shown = whole = None
        while shown is None or whole is None:
            now = time.monotonic() - started
            if now > 60:
                raise AssertionError("the picture did not change")
            if close_to(self.probe(), colour, 30):
                shown = now if shown is None else shown
                below = self.probe(BELOW_PATCH)
                if whole is None and not any(close_to(below, p, 30) for p in PATCHES):
                    whole = now
        return shown, whole

    def fit(self, patch):
        """Seconds from the F key to the picture fitted into the view: its patch, shown at
        `patch`, shrinks."""
        started = time.monotonic()
        self.send("key", "--window", str(self.window), "f")
        while close_to(self.probe(BELOW_FITTED_PATCH), patch, 30):
            if time.monotonic() - started > 60:
                raise AssertionError("the picture was not fitted")
        return time.monotonic() - started

    def memory(self):
        values = {}
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                key, _, value = line.partition(":")
                values[key] = value.strip()
        return int(values["VmRSS"].split()[0]) / 1024, int(values["VmHWM"].split()[0]) / 1024

    def close(self):
        self.process.kill()
        self.process.wait(timeout=10)
        for sending in self.sending:
            sending.wait(timeout=10)


def xdotool_cost(display):
    times = []
    for _ in range(9):
        started = time.monotonic()
        display.run("xdotool", "getmouselocation")
        times.append(time.monotonic() - started)
    return statistics.median(times)


def next_steps(viewer, shown, dwells, rapids):
    """Four Next steps, each after the picture stayed on screen for over a second, then five
    pressed at once; adds their times to the lists and gives the entry shown after them."""
    for _ in range(4):
        time.sleep(1.2)
        shown += 1
        dwells.append(viewer.click_and_time(NEXT_BUTTON, PATCHES[shown % 3]))
    for _ in range(5):
        shown += 1
        rapids.append(viewer.click_and_time(NEXT_BUTTON, PATCHES[shown % 3]))
    return shown


def run(binary, cores, folder, scratch, repeats):
    display = Display()
    figures = {}
    try:
        colds, wholes, dwells, rapids, blanks = [], [], [], [], []
        jumps, jump_wholes = [], []
        for _ in range(repeats):
            viewer = Viewer(display, binary, cores, folder, scratch)
            try:
                cold, whole = viewer.click_and_time_whole(FIRST_ENTRY, PATCHES[0])
                colds.append(cold)
                wholes.append(whole)
                # Clicks on entries neither read ahead nor kept from before, the last back on
                # the first entry.
                for entry in (4, 2, 0):
                    time.sleep(1.2)
                    point = (FIRST_ENTRY[0], round(FIRST_ENTRY[1] + entry * ENTRY_HEIGHT))
                    jump, whole = viewer.click_and_time_whole(point, PATCHES[entry % 3])
                    jumps.append(jump)
                    jump_wholes.append(whole)
                shown = next_steps(viewer, 0, dwells, rapids)
                for _ in range(3):
                    time.sleep(0.5)
                    blanks.append(viewer.click_and_time(BLANK_BUTTON, BACKGROUND))
                    viewer.click_and_time(BLANK_BUTTON, PATCHES[shown % 3])
            finally:
                viewer.close()
        figures["cold click"] = statistics.median(colds) * 1000
        figures["cold click, whole picture read"] = statistics.median(wholes) * 1000
        figures["click, not read ahead"] = statistics.median(jumps) * 1000
        figures["click, not read ahead: whole read"] = statistics.median(jump_wholes) * 1000
        figures["Next after a 1 s dwell"] = statistics.median(dwells) * 1000
        figures["Next pressed again at once"] = statistics.median(rapids) * 1000
        figures["Blank, nothing decoded (floor)"] = statistics.median(blanks) * 1000

        fits, fitted_dwells, fitted_rapids, fitted_colds = [], [], [], []
        for _ in range(repeats):
            viewer = Viewer(display, binary, cores, folder, scratch)
            try:
                viewer.click_and_time(FIRST_ENTRY, PATCHES[0])
                time.sleep(1.2)
                viewer.click_and_time(NEXT_BUTTON, PATCHES[1])  # the focus leaves the list
                time.sleep(1.2)
                fits.append(viewer.fit(PATCHES[1]))
                shown = next_steps(viewer, 1, fitted_dwells, fitted_rapids)
                time.sleep(1.2)
                shown -= 1  # Prev: the picture ahead is the one after
                fitted_colds.append(viewer.click_and_time(PREV_BUTTON, PATCHES[shown % 3]))
            finally:
                viewer.close()
        figures["F on a picture shown at its size"] = statistics.median(fits) * 1000
        figures["fitted: Next after a 1 s dwell"] = statistics.median(fitted_dwells) * 1000
        figures["fitted: Next pressed again at once"] = statistics.median(fitted_rapids) * 1000
        figures["fitted: Prev, not read ahead"] = statistics.median(fitted_colds) * 1000

        viewer = Viewer(display, binary, cores, folder, scratch)
        try:
            viewer.click_and_time(FIRST_ENTRY, PATCHES[0])
            for shown in range(1, PICTURES):
                time.sleep(0.3)
                viewer.click_and_time(NEXT_BUTTON, PATCHES[shown % 3])
            time.sleep(2)  # idle: the picture ahead is read, spare buffers go back
            figures["resident after 20 Next (MB)"], figures["peak (MB)"] = viewer.memory()
            x, y = viewer.at(THUMBS_BUTTON)
            display.click(x, y)
            time.sleep(8)  # the page of twelve is read
            figures["resident in thumbnail mode (MB)"] = viewer.memory()[0]
        finally:
            viewer.close()
        figures["xdotool start, included above"] = xdotool_cost(display) * 1000
    finally:
        display.close()
    return figures


def main(measure=run):
    """Runs `measure(binary, cores, folder, scratch, repeats)` for each set of cores and each
    binary given on the command line, over one folder of photographs, and prints its figures."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--cores", action="append", default=None)
    parser.add_argument("--binary", action="append", default=None)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    binaries = [os.path.abspath(b) for b in args.binary or [os.path.join(here, "..", "build", "lumivue")]]
    with tempfile.TemporaryDirectory() as scratch:
        folder, size = make_folder(scratch)
        print(f"{PICTURES} JPEGs of {WIDTH}x{HEIGHT} ({size / 1e6:.1f} MB, quality 92), "
              f"load: {os.getloadavg()[0]:.1f} {os.getloadavg()[1]:.1f} {os.getloadavg()[2]:.1f}")
        for cores in args.cores or ["0-1", "0-3"]:
            for binary in binaries:
                figures = measure(binary, cores, folder, scratch, args.repeats)
                print(f"cores {cores}, {binary} (median of {args.repeats} runs):")
                width = max(len(name) for name in figures)
                for name, value in figures.items():
                    print(f"  {name:{width}} {value:8.2f}")
        print(f"load after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()

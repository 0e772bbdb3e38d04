#!/usr/bin/python3
"""Times what a person sees of 24-megapixel photographs fitted into the real program's window
under Xvfb with a window manager, at 1920x1080 (the window maximised) and at 3840x2160 (the
window in full screen), from the key to the first change on the screen:

- F on a photo shown at its own size, and End to the last photo (neither read ahead nor kept):
  a fitted cold display; timed beside libjpeg-turbo's own djpeg on one core in the same run,
  at 1/4 scale for 1920x1080 and at 1/2 for 3840x2160, the nearest scales at or below the fit;
- Next after the fitted photo has been on screen for a second (read ahead at the fitted size);
- F11, which changes the client area's size, to the photo fitted again at the new size;
- then the memory the program holds after 20 fitted Next steps in a 3840x2160 full-screen
  window.

The program is pinned with taskset to the cores given; every figure is the median of its runs.
The cost of starting xdotool for a key is measured and printed apart (it is included above).

    bench/fit_screen_bench.py [--cores 0-1] [--binary build/lumivue ...]
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_step_bench import (FIRST_ENTRY, HEIGHT, PATCHES, PICTURES, WIDTH, Viewer,  # noqa: E402
                               main, xdotool_cost)
from harness import Display, close_to, wait_for  # noqa: E402

SCREENS = {"1920x1080 maximised": ((1920, 1080), False, "1/4"),
           "3840x2160 full screen": ((3840, 2160), True, "1/2")}


def djpeg_time(path, scale, runs=5):
    """Seconds libjpeg-turbo's djpeg takes on one core to decode the file at `scale`."""
    times = []
    for _ in range(runs):
        started = time.monotonic()
        subprocess.run(["taskset", "-c", "0", "djpeg", "-scale", scale, "-outfile", os.devnull,
                        path], check=True)
        times.append(time.monotonic() - started)
    return statistics.median(times)


class FittedViewer:
    """The viewer over the folder with its first photo shown; probes find a fitted photo by its
    patch, wherever the client area lies."""

    def __init__(self, display, binary, cores, folder, scratch):
        self.display = display
        self.viewer = Viewer(display, binary, cores, folder, scratch)
        self.viewer.click_and_time(FIRST_ENTRY, PATCHES[0])
        self.window = self.viewer.window

    def client_area(self):
        if self.full_screen():
            return 0, 0, self.display.width, self.display.height
        x, y, width, height = self.display.geometry(self.window)
        client_x, client_y = self.viewer.origin
        return client_x, client_y, width, y + height - client_y

    def full_screen(self):
        return self.display.geometry(self.window) == (0, 0, self.display.width,
                                                      self.display.height)

    @staticmethod
    def patch(area):
        """The patch of a photo fitted into the client area given: left, top, right, bottom."""
        x, y, width, height = area
        scale = min(width / WIDTH, height / HEIGHT)
        left = x + (width - int(WIDTH * scale)) // 2
        top = y + (height - int(HEIGHT * scale)) // 2
        side = int(120 * scale)
        return left, top, left + side - 1, top + side - 1

    def patch_spot(self, area, before=None):
        """A point inside the patch of a photo fitted into the client area given, and outside
        its patch fitted into the area `before`."""
        left, top, right, bottom = self.patch(area)
        corners = [(left + 4, top + 4), (right - 4, bottom - 4), (left + 4, bottom - 4),
                   (right - 4, top + 4)]
        if before:
            old = self.patch(before)
            corners = [(x, y) for x, y in corners
                       if not (old[0] <= x <= old[2] and old[1] <= y <= old[3])]
        return corners[0]

    def key_and_time(self, key, colour, spot):
        """Seconds from the key to the screen showing `colour` at `spot`."""
        started = time.monotonic()
        self.viewer.send("key", "--window", str(self.window), key)
        while not close_to(self.display.reader.read(*spot, 1, 1).getpixel((0, 0)), colour, 30):
            if time.monotonic() - started > 60:
                raise AssertionError(f"nothing changed after {key}")
        return time.monotonic() - started

    def enter_full_screen(self):
        self.viewer.send("key", "--window", str(self.window), "F11")
        wait_for(self.full_screen, "full screen")
        time.sleep(1.5)

    def close(self):
        self.viewer.close()


def run(binary, cores, folder, scratch, repeats):
    first = os.path.join(folder, "photo00.jpg")
    figures = {}
    for name, (size, full_screen, scale) in SCREENS.items():
        display = Display(*size)
        try:
            colds, dwells, refits = [], [], []
            for _ in range(repeats):
                viewer = FittedViewer(display, binary, cores, folder, scratch)
                try:
                    maximised = viewer.client_area()
                    if full_screen:
                        viewer.enter_full_screen()
                    area = viewer.client_area()
                    spot = viewer.patch_spot(area)
                    time.sleep(1.2)
                    colds.append(viewer.key_and_time("f", PATCHES[0], spot))
                    for shown in range(1, 5):
                        time.sleep(1.2)
                        dwells.append(viewer.key_and_time("Right", PATCHES[shown % 3], spot))
                    time.sleep(1.2)
                    colds.append(viewer.key_and_time("End", PATCHES[(PICTURES - 1) % 3], spot))
                    # F11 changes the client area: the photo is fitted again to the new one.
                    time.sleep(1.2)
                    after = maximised if full_screen else (0, 0, *size)
                    refits.append(viewer.key_and_time("F11", PATCHES[(PICTURES - 1) % 3],
                                                      viewer.patch_spot(after, area)))
                finally:
                    viewer.close()
            reference = djpeg_time(first, scale)
            figures[f"{name}: fitted cold display"] = statistics.median(colds) * 1000
            figures[f"{name}: djpeg -scale {scale}, one core"] = reference * 1000
            figures[f"{name}: cold display / djpeg"] = statistics.median(colds) / reference
            figures[f"{name}: Next after a 1 s dwell"] = statistics.median(dwells) * 1000
            figures[f"{name}: F11 to the new fit"] = statistics.median(refits) * 1000
            figures[f"{name}: new fit / cold display"] = (statistics.median(refits)
                                                          / statistics.median(colds))
            if full_screen:
                viewer = FittedViewer(display, binary, cores, folder, scratch)
                try:
                    viewer.enter_full_screen()
                    spot = viewer.patch_spot(viewer.client_area())
                    viewer.key_and_time("f", PATCHES[0], spot)
                    for shown in range(1, PICTURES):
                        time.sleep(0.3)
                        viewer.key_and_time("Right", PATCHES[shown % 3], spot)
                    time.sleep(2)  # idle: the photo ahead is read, spare buffers go back
                    resident, peak = viewer.viewer.memory()
                    figures[f"{name}: resident after 20 fitted Next (MB)"] = resident
                    figures[f"{name}: peak (MB)"] = peak
                finally:
                    viewer.close()
            figures[f"{name}: xdotool start, included above"] = xdotool_cost(display) * 1000
        finally:
            display.close()
    return figures


if __name__ == "__main__":
    main(run)

#!/usr/bin/python3
"""Times what a person sees when a file manager opens a photograph in the viewer ("Open
With"): from starting the program with the photo's path to the photo on a still screen (its
corner pixel in place, the splash gone), and the same without a path, where the splash stands
its three seconds, for comparison. The program runs under Xvfb with openbox, pinned with
taskset to the cores given; every figure is the median of its runs.

    bench/open_from_desktop_bench.py [--cores 0-1] [--runs 5] [--binary build/lumivue]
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
from harness import VIEWER_TITLE, Display, close_to, wait_for  # noqa: E402
from PIL import Image  # noqa: E402

PATCH = (230, 40, 40)


def photo(folder):
    """A 24-megapixel JPEG with flat patches at its top-left corner and at the foot of the
    viewing area (rows 400 to 500), so that its arrival shows at a few pixels of the screen,
    the last of them among the last rows the view shows."""
    picture = Image.effect_noise((6000, 4000), 40).convert("RGB")
    picture.paste(PATCH, (0, 0, 200, 200))
    picture.paste(PATCH, (0, 400, 200, 500))
    path = os.path.join(folder, "photo.jpg")
    picture.save(path, quality=90)
    return path


def time_start(display, binary, cores, folder, args, see):
    env = dict(display.env, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
               XDG_CONFIG_HOME=os.path.join(folder, "config"))
    started = time.monotonic()
    program = subprocess.Popen(["taskset", "-c", cores, binary, *args], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: see(display), "the viewer", timeout=60, interval=0.01)
        return time.monotonic() - started
    finally:
        program.kill()
        program.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cores", default="0-1")
    parser.add_argument("--runs", type=int, default=5)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "lumivue"))
    options = parser.parse_args()
    if not shutil.which("Xvfb") or not shutil.which("openbox"):
        sys.exit("needs Xvfb and openbox")
    with tempfile.TemporaryDirectory() as folder:
        path = photo(folder)
        display = Display()
        try:
            def viewer_with_photo(d):
                # The viewer is maximised: its client area starts below the title and menu
                # bars; the photo rests at 20, 20 within it. The splash is gone once the
                # viewer's window is the only one shown.
                shot = d.screenshot()
                return d.windows(VIEWER_TITLE) and all(
                    close_to(shot.getpixel(point), PATCH, 24) for point in ((40, 100), (40, 500)))

            def viewer_shown(d):
                return bool(d.windows(VIEWER_TITLE))

            for what, args, see in (("a photo's path handed over", [path], viewer_with_photo),
                                    ("no path (the splash's three seconds)", [], viewer_shown)):
                times = [time_start(display, options.binary, options.cores, folder, args, see)
                         for _ in range(options.runs)]
                print(f"{what}: median {statistics.median(times):.2f} s to the viewer on screen"
                      f" (runs: {', '.join(f'{t:.2f}' for t in times)})")
        finally:
            display.close()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Times a new user's first run: from a fresh clone of this repository to the first window of
`scripts/start-viewer` (the splash), with the script pinned by taskset to the cores given, on
an Xvfb display of its own. The packages the script installs must be there already: their
download and installation depend on the network and are left out, while the script's own
check for them is counted. Each run clones anew into a temporary folder.

    bench/start_viewer_bench.py [--cores 0-1] [--commit HEAD] [--runs 1]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Display, wait_for  # noqa: E402

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
STEP = re.compile(r"^\[(\d+)/(\d+)\]", re.MULTILINE)


def first_window(display, cores, commit):
    """Seconds from the clone's start to the viewer's first visible window, the seconds the
    clone took, and the build steps run."""
    with tempfile.TemporaryDirectory() as scratch:
        clone = os.path.join(scratch, "lumivue")
        log_path = os.path.join(scratch, "start-viewer.log")
        start = time.monotonic()
        subprocess.run(["git", "clone", "-q", TOP, clone], check=True)
        subprocess.run(["git", "-C", clone, "checkout", "-q", commit], check=True)
        cloned = time.monotonic()
        with open(log_path, "w") as log:
            viewer = subprocess.Popen(
                ["taskset", "-c", cores, os.path.join(clone, "scripts", "start-viewer")],
                env=dict(display.env, QT_QPA_PLATFORM="xcb"), stdout=log, stderr=subprocess.STDOUT)
            try:
                def shown():
                    if viewer.poll() is not None:
                        raise AssertionError("start-viewer ended early; see " + log_path)
                    return display.run("xdotool", "search", "--onlyvisible", "--class", "lumivue",
                                       check=False).stdout.strip()
                wait_for(shown, "the first window", timeout=3600, interval=0.05)
                seen = time.monotonic()
            finally:
                # start-viewer ends by becoming the viewer.
                viewer.terminate()
                viewer.wait(timeout=30)
        with open(log_path) as log:
            steps = STEP.findall(log.read())
        return seen - start, cloned - start, int(steps[-1][1]) if steps else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cores", default="0-1", help="cores for taskset (default 0-1)")
    parser.add_argument("--commit", default="HEAD", help="the commit to clone (default HEAD)")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    commit = subprocess.run(["git", "-C", TOP, "rev-parse", args.commit], check=True,
                            capture_output=True, text=True).stdout.strip()
    print(f"Method: a fresh clone of {commit[:10]} to the first visible window of "
          f"scripts/start-viewer, pinned to cores {args.cores} with taskset, on Xvfb with "
          f"openbox; packages already installed; median of {args.runs} run(s).")
    display = Display()
    try:
        results = [first_window(display, args.cores, commit) for _ in range(args.runs)]
    finally:
        display.close()
    for total, clone, steps in results:
        print(f"  run: {total:.1f} s to the first window (clone {clone:.1f} s, {steps} build steps)")
    print(f"median: {statistics.median(r[0] for r in results):.1f} s; load average now: "
          f"{os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()

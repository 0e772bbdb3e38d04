"""Without a display the viewer says why it cannot start and ends with a failure status,
rather than aborting in silence."""
import os
import subprocess
import tempfile
import unittest

from harness import BINARY_DIR, TIMEOUT


class NoDisplay(unittest.TestCase):
    def setUp(self):
        self.binary = os.path.join(BINARY_DIR, "lumivue")
        if not os.path.exists(self.binary):
            self.skipTest("no built program in " + BINARY_DIR)
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)

    def run_viewer(self, display):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_CONFIG_HOME=os.path.join(self.scratch.name, "config"), LC_ALL="C.UTF-8")
        if display is not None:
            env["DISPLAY"] = display
        return subprocess.run([self.binary], cwd=self.scratch.name, env=env,
                              capture_output=True, text=True, timeout=TIMEOUT)

    def expect_refusal(self, result, display_said):
        self.assertEqual(result.returncode, 1, result.stderr)
        first = result.stderr.splitlines()[0] if result.stderr else ""
        self.assertTrue(first.startswith("lumivue: cannot open display " + display_said + ": "),
                        result.stderr)
        self.assertGreater(len(first), len("lumivue: cannot open display " + display_said + ": "),
                           "the reason is missing")
        self.assertEqual(result.stdout, "")

    def test_no_display_named(self):
        self.expect_refusal(self.run_viewer(None), "(DISPLAY is not set)")

    def test_a_display_no_server_answers(self):
        # A number far above those X servers pick for themselves (the lowest free one), whose
        # socket is not there.
        number = next(n for n in range(6000, 7000)
                      if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        name = f":{number}"
        result = self.run_viewer(name)
        self.expect_refusal(result, name)
        self.assertIn(name, result.stderr.splitlines()[0].split(": ", 2)[2])

if __name__ == "__main__":
    unittest.main()

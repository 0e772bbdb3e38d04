"""Without a session bus the viewer starts none: Qt's bus library would launch a bus daemon
(through dbus-launch, which writes ~/.dbus) for the accessibility bridge and the menu bar."""
import os
import shutil
import unittest

from harness import EndToEndTest, wait_for


class NoSessionBus(EndToEndTest):
    def test_the_viewer_starts_no_bus_daemon(self):
        if not shutil.which("dbus-launch"):
            self.skipTest("dbus-launch is not installed, so no bus daemon could be started")
        home = os.path.join(self.scratch.name, "home")
        os.makedirs(home)
        program = self.start(self.make_folder(),
                             env={"HOME": home, "DBUS_SESSION_BUS_ADDRESS": None,
                                  "XDG_RUNTIME_DIR": None})

        def viewer_shown():
            if program.exited():
                raise AssertionError("the program ended early:\n" + program.output())
            self.display.key("a")  # a key on the splash opens the viewer at once
            return self.display.windows("Lumivue Slide Viewer by Brannock LTD")
        wait_for(viewer_shown, "the viewer window")
        self.display.key("Escape")
        self.assertEqual(program.wait_exit(), 0, program.output())
        self.assertFalse(os.path.exists(os.path.join(home, ".dbus")),
                         "a bus daemon was started: " + str(os.listdir(home)))


if __name__ == "__main__":
    unittest.main()

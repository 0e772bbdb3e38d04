"""A screen reader's view of the viewer, through a real AT-SPI client on a bus of the test's
own: every control that matters has a name, and a thumbnail can be pressed."""
import os
import shutil
import subprocess
import unittest

from harness import VIEWER_TITLE, EndToEndTest, wait_for, write_picture

try:
    import pyatspi
except ImportError:  # the test skips with a message below
    pyatspi = None

# In the list's order: names sort naturally and without regard to case.
NAMES = ["beach.bmp", "cliffs.bmp", "IMG_20230714_182231_HDR.bmp"]


def children(node):
    return [c for c in node if c is not None]


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    raise AssertionError(f"{node.getRoleName()} '{node.name}' has no action {name}")


class ScreenReader(EndToEndTest):
    def setUp(self):
        super().setUp()
        if pyatspi is None:
            self.skipTest("missing the AT-SPI client (python3-pyatspi)")
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not shutil.which("dbus-daemon") or not os.path.exists(launcher):
            self.skipTest("missing dbus-daemon or at-spi2-core")
        # A session bus of the test's own; the accessibility bus starts on it when first asked.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(bus.wait, 10)
        self.addCleanup(bus.terminate)
        self.addCleanup(bus.stdout.close)
        self.bus_address = bus.stdout.readline().strip()
        self.assertTrue(self.bus_address, "the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        self.folder = self.make_folder("holiday")
        for i, name in enumerate(NAMES):
            write_picture(self.folder, name, (60, 40), (200, 40 * i, 30))

    def viewer_app(self):
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.name == "lumivue":
                return app
        return None

    def find(self, root, role, name=None):
        for node in walk(root):
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
        return None

    def test_controls_are_named_and_a_thumbnail_opens_through_its_action(self):
        program = self.start(self.folder, env={
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.viewer_window(program)
        app = wait_for(self.viewer_app, "the viewer on the accessibility bus")
        # Once the viewer shows, the splash has left the tree: the viewer is the only frame.
        wait_for(lambda: [f.name for f in children(app)] == [VIEWER_TITLE],
                 "the splash to leave the tree")
        frame = children(app)[0]

        pictures = self.find(frame, "list", "Pictures")
        self.assertIsNotNone(pictures, "the file list has no name")
        self.assertEqual([c.name for c in children(pictures)], NAMES)
        folders = self.find(frame, "list", "Folders")
        self.assertIsNotNone(folders, "the folder list has no name")
        entries = [c.name for c in children(folders)]
        self.assertEqual(entries[-1], "holiday")
        self.assertTrue(all(e == e.strip() for e in entries), entries)
        drive = self.find(frame, "combo box")
        self.assertTrue(drive.name, "the drive box has no name")
        picture = self.find(frame, "image", "No picture")
        self.assertIsNotNone(picture, "the picture has no name")

        press(self.find(frame, "push button", "Thumbs"), "Press")

        def shown_thumbnails():
            found = [n for n in walk(frame)
                     if n.getRoleName() == "image" and showing(n) and n.name in NAMES]
            return found if len(found) == 12 else None
        thumbnails = wait_for(shown_thumbnails, "twelve named thumbnails")
        # Slots run down each column from the first entry, which the page starts at.
        by_place = sorted(thumbnails, key=lambda n: tuple(n.queryComponent().getPosition(0)))
        self.assertEqual([n.name for n in by_place], [NAMES[k % 3] for k in range(12)])
        for node in thumbnails:
            self.assertIn("Press", actions(node))
        second = by_place[1]
        self.assertEqual(second.name, NAMES[1])
        press(second, "Press")
        wait_for(lambda: self.find(frame, "image", "Picture: " + NAMES[1]),
                 "the pressed thumbnail's picture at full size")
        wait_for(lambda: not shown_thumbnails(), "the thumbnails to go")
        self.assertEqual(self.find(frame, "label", "Showing: " + NAMES[1]).name,
                         "Showing: " + NAMES[1])


if __name__ == "__main__":
    unittest.main()

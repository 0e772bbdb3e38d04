"""`cmake --install` into a scratch prefix gives a working program: the viewer and its help
file in PREFIX/lib/lumivue, a link in PREFIX/bin, the settings and render tools, a desktop
entry, the icons, the AppStream entry, the thumbnailer entry and the manual pages. The installed viewer, started through its link from another folder, opens its help."""
import configparser
import filecmp
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from xml.etree import ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import BINARY_DIR, EndToEndTest, Program, wait_for  # noqa: E402

from PIL import Image  # noqa: E402

SOURCE_DIR = os.environ.get("LUMIVUE_SOURCE_DIR",
                            os.path.join(os.path.dirname(__file__), "..", ".."))
CMAKE = os.environ.get("LUMIVUE_CMAKE", "cmake")


def install(prefix):
    result = subprocess.run([CMAKE, "--install", BINARY_DIR, "--prefix", prefix],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError("install failed:\n" + result.stdout + result.stderr)


class InstalledFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(BINARY_DIR, "lumivue")):
            raise unittest.SkipTest("no built program in " + BINARY_DIR)
        cls.scratch = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.scratch.name, "prefix")
        install(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_program_folder_holds_the_viewer_and_its_help_file(self):
        viewer = self.path("lib", "lumivue", "lumivue")
        self.assertTrue(os.path.isfile(viewer) and os.access(viewer, os.X_OK))
        self.assertTrue(filecmp.cmp(self.path("lib", "lumivue", "Lantra.hlp"),
                                    os.path.join(SOURCE_DIR, "help", "Lantra.hlp"), shallow=False))
        link = self.path("bin", "lumivue")
        self.assertTrue(os.path.islink(link))
        self.assertFalse(os.path.isabs(os.readlink(link)), "the link moves with the prefix")
        self.assertEqual(os.path.realpath(link), os.path.realpath(viewer))

    def test_settings_tool_is_installed_when_built(self):
        if not os.path.exists(os.path.join(BINARY_DIR, "lumivue-settings")):
            self.skipTest("the settings tool is not built")
        tool = self.path("bin", "lumivue-settings")
        self.assertTrue(os.path.isfile(tool) and os.access(tool, os.X_OK))

    def test_desktop_entry_puts_the_viewer_in_the_graphics_menu(self):
        entry_file = self.path("share", "applications", "lumivue.desktop")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(entry_file)
        fields = entry["Desktop Entry"]
        self.assertEqual(fields["Type"], "Application")
        # A file manager hands over the chosen files; "Open with" offers the viewer for the
        # picture types it lists under their usual names.
        self.assertEqual(fields["Exec"], "lumivue %F")
        self.assertEqual(set(fields["MimeType"].rstrip(";").split(";")), {
            "image/jpeg", "image/pjpeg", "image/gif", "image/bmp", "image/x-bmp",
            "image/x-ms-bmp", "image/vnd.microsoft.icon", "image/x-icon", "image/x-ico",
            "image/ico", "image/icon", "application/ico", "image/wmf", "image/x-wmf",
            "image/x-win-metafile", "application/x-wmf", "application/wmf",
            "application/x-msmetafile", "image/emf", "image/x-emf", "application/x-emf",
            "application/emf", "image/png", "image/webp", "image/tiff", "image/heic",
            "image/heif", "image/avif"})
        self.assertEqual(fields["Icon"], "lumivue")
        self.assertEqual(fields["Categories"], "Graphics;Viewer;")
        self.assertEqual(fields["Name"], "Lumivue Viewer")
        self.assertTrue(shutil.which("desktop-file-validate"),
                        "desktop-file-validate (desktop-file-utils) is needed to check the entry")
        result = subprocess.run(["desktop-file-validate", entry_file],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "", "the entry validates without hints")

    def test_render_tool_and_its_thumbnailer_entry_are_installed(self):
        tool = self.path("bin", "lumivue-render")
        self.assertTrue(os.path.isfile(tool) and os.access(tool, os.X_OK))
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.path("share", "thumbnailers", "lumivue.thumbnailer"))
        fields = entry["Thumbnailer Entry"]
        self.assertEqual(fields["Exec"], "lumivue-render --size %s %i %o")
        self.assertEqual(set(fields["MimeType"].rstrip(";").split(";")), {
            "image/wmf", "image/x-wmf", "image/x-win-metafile", "application/x-wmf",
            "application/wmf", "application/x-msmetafile", "image/emf", "image/x-emf",
            "application/x-emf", "application/emf"})

    def test_manual_pages_read_as_the_built_ones(self):
        for page in ("lumivue", "lumivue-settings", "lumivue-render"):
            with gzip.open(self.path("share", "man", "man1", page + ".1.gz"), "rt") as installed:
                with open(os.path.join(BINARY_DIR, "man", page + ".1")) as built:
                    self.assertEqual(installed.read(), built.read())

    def test_software_centres_find_the_viewer_by_its_appstream_entry(self):
        metainfo = self.path("share", "metainfo", "example.lumivue.viewer.metainfo.xml")
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), "example.lumivue.viewer")
        launchable = component.findtext("launchable[@type='desktop-id']")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.path("share", "applications", launchable))
        self.assertEqual({m.text for m in component.iterfind("provides/mediatype")},
                         set(entry["Desktop Entry"]["MimeType"].rstrip(";").split(";")))
        version = subprocess.run([self.path("bin", "lumivue"), "--version"],
                                 capture_output=True, text=True).stdout.split()[-1]
        self.assertEqual(component.find("releases/release").get("version"), version)
        self.assertTrue(shutil.which("appstreamcli"), "appstreamcli (appstream) checks the entry")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_icons_lie_in_the_hicolor_theme(self):
        icons = self.path("share", "icons", "hicolor")
        for size in (48, 256):
            with Image.open(os.path.join(icons, f"{size}x{size}", "apps", "lumivue.png")) as icon:
                self.assertEqual(icon.size, (size, size))
        with open(os.path.join(icons, "scalable", "apps", "lumivue.svg")) as svg:
            self.assertIn("<svg", svg.read())


class InstalledProgram(EndToEndTest):
    def test_viewer_started_through_its_link_opens_its_help_file(self):
        prefix = os.path.join(self.scratch.name, "prefix")
        install(prefix)
        elsewhere = self.make_folder("elsewhere")
        env = {"XDG_CONFIG_HOME": self.config_home,
               "XDG_CONFIG_DIRS": os.path.join(self.scratch.name, "xdg")}
        program = Program(self.display, elsewhere, env, binary=os.path.join(prefix, "bin", "lumivue"))
        self.addCleanup(program.close)

        def viewer():
            if program.exited():
                raise AssertionError("the program ended early:\n" + program.output())
            self.display.key("a")  # skips the splash
            return self.display.windows("Lumivue Slide Viewer by Brannock LTD")
        wait_for(viewer, "the installed viewer")
        self.display.key("alt+h")
        self.display.key("Return")
        wait_for(lambda: self.display.windows("Lumivue Viewer Help"), "the installed help file")


if __name__ == "__main__":
    unittest.main()

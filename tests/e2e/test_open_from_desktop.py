"""A picture named on the command line opens after the splash; keys, the wheel, fit and zoom
act on it as a user's hands do."""
import os
import subprocess
import unittest

from PIL import Image

from harness import BINARY_DIR, EndToEndTest, close_to, wait_for, write_picture

BLUE = (30, 60, 220)
GREEN = (0, 170, 60)
RED = (230, 20, 20)
BLACK = (0, 0, 0)


class OpenFromDesktop(EndToEndTest):
    def setUp(self):
        super().setUp()
        self.folder = self.make_folder("album")
        # Twice the viewing area (753 x 513) each way: F shows it at half its size.
        Image.new("RGB", (1506, 1026), BLUE).save(os.path.join(self.folder, "photo.jpg"),
                                                  quality=95)
        # A tall picture whose top rows are red, so a scroll shows at once.
        tall = Image.new("RGB", (300, 2000), GREEN)
        tall.paste(RED, (0, 0, 300, 60))
        tall.save(os.path.join(self.folder, "tall.bmp"))
        self.elsewhere = self.make_folder("elsewhere")
        write_picture(self.elsewhere, "other.bmp", (100, 100), RED)

    def colour_at(self, origin, x, y):
        return self.display.pixel(origin[0] + x, origin[1] + y)

    def wait_colour(self, origin, x, y, colour, what):
        wait_for(lambda: close_to(self.colour_at(origin, x, y), colour, 24), what)

    def test_named_photo_shows_after_the_splash_and_keys_wheel_fit_and_zoom_act(self):
        program = self.start(self.elsewhere, args=[os.path.join(self.folder, "photo.jpg")])
        window = self.viewer_window(program)
        origin = self.client_origin(window)
        # The photo rests at 20, 20: its corner there, the black background just outside.
        self.wait_colour(origin, 21, 21, BLUE, "the named photo at 20, 20")
        self.assertEqual(self.colour_at(origin, 18, 18), BLACK)
        # Below the viewing area's height the photo goes on at its own size...
        self.assertTrue(close_to(self.colour_at(origin, 300, 600), BLUE, 24))
        self.display.screenshot("named-photo.png")
        # ...and F shows all of it within the window, here as wide as the screen, centred
        # down it; 1 gives its own size back at 20, 20.
        self.assertEqual(self.colour_at(origin, 5, 300), BLACK)
        self.display.key("f", window=window)
        self.wait_colour(origin, 5, 300, BLUE, "the photo fitted across the whole window")
        self.assertEqual(self.colour_at(origin, 5, 5), BLACK)
        self.display.screenshot("photo-fitted.png")
        self.display.key("1", window=window)
        self.wait_colour(origin, 5, 300, BLACK, "the photo at its own size again")
        self.assertTrue(close_to(self.colour_at(origin, 300, 600), BLUE, 24))
        # Right shows the next picture of the folder, at its rest place.
        self.display.key("Right", window=window)
        self.wait_colour(origin, 100, 25, RED, "the tall picture's top at 20, 20")
        # A notch of the wheel over it scrolls it by a tenth of the viewing area.
        x, y = origin[0] + 100, origin[1] + 300
        self.display.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "5")
        self.wait_colour(origin, 100, 25, GREEN, "the tall picture scrolled by the wheel")
        # The red band's lower edge, 60 rows down the picture, now lies at 60 - 51 = 9.
        self.assertEqual(self.colour_at(origin, 100, 7), RED)
        self.assertEqual(self.colour_at(origin, 100, 11), GREEN)
        self.display.screenshot("tall-scrolled.png")
        self.assertFalse(program.exited())

    def test_the_first_esc_after_a_menu_bar_command_ends_the_program(self):
        program = self.start(self.elsewhere, args=[os.path.join(self.elsewhere, "other.bmp")])
        window = self.viewer_window(program)
        origin = self.client_origin(window)
        self.wait_colour(origin, 21, 21, RED, "the named picture")
        # Hide View Controls, a command of the menu bar itself, about 195 pixels in.
        exit_button = (origin[0] + 9480 // 15 + 20, origin[1] + 7080 // 15 + 20)
        before = self.display.pixel(*exit_button)
        self.display.click(origin[0] + 195, origin[1] - 10)
        wait_for(lambda: self.display.pixel(*exit_button) != before, "the buttons to hide")
        self.display.key("Escape")
        self.assertEqual(program.wait_exit(timeout=10), 0)

    def test_a_name_that_is_not_utf8_opens_exactly_its_own_file(self):
        # A Latin-1 folder and file name, handed over as their bytes; beside the file lies the
        # one that a lossy reading of its name would open (the replacement character).
        folder = self.make_folder(os.fsdecode(b"caf\xe9"))
        named = write_picture(folder, os.fsdecode(b"x\xff.bmp"), (100, 100), RED)
        write_picture(folder, "x\ufffd.bmp", (100, 100), GREEN)
        program = self.start(self.elsewhere, args=[os.fsencode(named)])
        window = self.viewer_window(program)
        origin = self.client_origin(window)
        self.wait_colour(origin, 21, 21, RED, "the picture of the name's own bytes")
        self.assertFalse(program.exited())

    def test_help_without_a_display_prints_the_usage(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY",
                                                                "QT_QPA_PLATFORM")}
        result = subprocess.run([os.path.join(BINARY_DIR, "lumivue"), "--help"], env=env,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("usage: lumivue"), result.stdout)
        self.assertEqual(result.stderr, "")


if __name__ == "__main__":
    unittest.main()

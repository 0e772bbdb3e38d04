"""The program starts in its splash, hands over to the viewer, shows a picture and ends."""
import time
import unittest

from harness import EndToEndTest, VIEWER_TITLE, close_to, wait_for, write_picture

GREEN = (0, 192, 0)
RED = (255, 0, 0)
# The splash's client area opens at 21, 60 on the screen; its green panel 8 pixels further in.
SPLASH_PANEL = (21 + 8, 60 + 8)
# A spot of the green panel that no label or logo covers.
SPLASH_PANEL_SPOT = (SPLASH_PANEL[0] + 490, SPLASH_PANEL[1] + 140)


class StartAndDisplay(EndToEndTest):
    def setUp(self):
        super().setUp()
        self.folder = self.make_folder()
        write_picture(self.folder, "red.bmp", (300, 200), RED)

    def wait_for_splash(self):
        shot = wait_for(self.splash_on_screen, "the splash's green panel")
        # The panel's top-left corner: green there, black just outside it.
        self.assertTrue(close_to(shot.getpixel((SPLASH_PANEL[0] + 260, SPLASH_PANEL[1])), GREEN))
        self.assertEqual(shot.getpixel((SPLASH_PANEL[0] + 260, SPLASH_PANEL[1] - 1)), (0, 0, 0))
        self.assertEqual(shot.getpixel((SPLASH_PANEL[0] - 1, SPLASH_PANEL[1] + 200)), (0, 0, 0))

    def splash_on_screen(self):
        shot = self.display.screenshot()
        return shot if close_to(shot.getpixel(SPLASH_PANEL_SPOT), GREEN) else None

    def test_viewer_follows_the_splash_after_three_seconds(self):
        program = self.start(self.folder)
        self.wait_for_splash()
        shown = time.monotonic()
        self.display.screenshot("splash.png")
        window = self.viewer_window(program)
        waited = time.monotonic() - shown
        self.assertGreater(waited, 2.0)
        self.assertLess(waited, 15.0)
        # The splash is gone once the viewer is there, and the viewer fills the screen.
        wait_for(lambda: not close_to(self.display.pixel(*SPLASH_PANEL_SPOT), GREEN),
                 "the splash to close")
        x, y, width, height = self.display.geometry(window)
        self.assertGreaterEqual(width, 1200)
        self.display.screenshot("viewer.png")

    def test_key_press_opens_the_viewer_at_once_and_a_click_shows_the_picture(self):
        program = self.start(self.folder)
        self.wait_for_splash()
        started = time.monotonic()
        self.display.key("a")
        window = self.viewer_window(program)
        self.assertLess(time.monotonic() - started, 2.5)
        client_x, client_y = self.client_origin(window)
        # The file list lies at 680, 424 in the client area; its first entry is at its top.
        self.display.click(client_x + 680 + 20, client_y + 424 + 8)
        wait_for(lambda: close_to(self.display.pixel(client_x + 25, client_y + 25), RED),
                 "the picture at 20, 20")
        shot = self.display.screenshot("picture-shown.png")
        self.assertFalse(close_to(shot.getpixel((client_x + 18, client_y + 25)), RED))
        self.assertFalse(close_to(shot.getpixel((client_x + 25, client_y + 18)), RED))
        self.assertTrue(close_to(shot.getpixel((client_x + 20 + 299, client_y + 20 + 199)), RED))
        self.assertFalse(close_to(shot.getpixel((client_x + 20 + 301, client_y + 20 + 100)), RED))
        self.display.key("Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()

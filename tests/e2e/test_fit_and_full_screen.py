"""A photo fitted into the maximised window fills its height; F11 gives it the whole screen and
gives the window back as it was."""
import os
import unittest

from PIL import Image

from harness import Display, EndToEndTest, close_to, wait_for

RED = (220, 30, 30)
GREEN = (20, 200, 60)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
# A spot of the Next button's grey face in the client area, beside its arrow.
NEXT_BUTTON = (9480 // 15 + 5, 7680 // 15 + 5)


def framed_photo(path, size):
    """A red 3:2 photo inside a green frame a fiftieth of its height thick, so that each of its
    edges shows on the screen."""
    photo = Image.new("RGB", size, GREEN)
    band = size[1] // 50
    photo.paste(RED, (band, band, size[0] - band, size[1] - band))
    photo.save(path, quality=92)


class FitAndFullScreen(EndToEndTest):
    def setUp(self):
        super().setUp()
        # A screen of 1920 x 1080, as most desktops have.
        self.display.close()
        self.display = Display(1920, 1080)
        self.folder = self.make_folder("album")
        self.photo = os.path.join(self.folder, "photo.jpg")
        framed_photo(self.photo, (3000, 2000))

    def edges(self, left, top, right, bottom):
        """Whether the frame shows at each edge of the rectangle given (last pixels included):
        green just inside each edge, red further in."""
        shot = self.display.screenshot()
        middle_x, middle_y = (left + right) // 2, (top + bottom) // 2
        inside = [(middle_x, top + 2), (middle_x, bottom - 2), (left + 2, middle_y),
                  (right - 2, middle_y)]
        further = [(middle_x, top + 40), (right - 40, middle_y)]
        return (all(close_to(shot.getpixel(p), GREEN, 40) for p in inside)
                and all(close_to(shot.getpixel(p), RED, 40) for p in further))

    def fitted_place(self, left, top, width, height):
        """The rectangle, last pixels included, that the 3:2 photo takes fitted into an area."""
        scale = min(width / 3000, height / 2000)
        shown_width, shown_height = int(3000 * scale), int(2000 * scale)
        x = left + (width - shown_width) // 2
        y = top + (height - shown_height) // 2
        return x, y, x + shown_width - 1, y + shown_height - 1

    def test_f_fills_the_window_and_f11_gives_the_photo_the_screen_and_back(self):
        program = self.start(self.folder, args=[self.photo])
        window = self.viewer_window(program)
        client_x, client_y = self.client_origin(window)
        wx, wy, width, height = self.display.geometry(window)
        self.assertGreaterEqual(width, 1900)  # maximised
        client_height = wy + height - client_y
        wait_for(lambda: close_to(self.display.pixel(client_x + 25, client_y + 25), GREEN, 40),
                 "the photo at its own size")
        self.display.key("f", window=window)
        # The photo fills the client area's height, centred across it; the controls lie over it.
        place = self.fitted_place(client_x, client_y, width, client_height)
        self.assertEqual(place[3] - place[1] + 1, client_height)
        wait_for(lambda: self.edges(*place), "the photo fitted into the maximised window")
        shot = self.display.screenshot("fit-maximised.png")
        self.assertEqual(shot.getpixel((place[0] - 3, (place[1] + place[3]) // 2)), BLACK)
        self.assertEqual(shot.getpixel((place[2] + 3, (place[1] + place[3]) // 2)), BLACK)
        self.assertTrue(close_to(shot.getpixel((client_x + NEXT_BUTTON[0],
                                                client_y + NEXT_BUTTON[1])), GREY, 40))

        self.display.key("F11", window=window)
        whole = self.fitted_place(0, 0, 1920, 1080)
        wait_for(lambda: self.display.geometry(window) == (0, 0, 1920, 1080),
                 "the window to take the whole screen")
        wait_for(lambda: self.edges(*whole), "the whole photo on the whole screen")
        shot = self.display.screenshot("fit-full-screen.png")
        # Nothing but the photo: no menu bar, no button, black beside it.
        self.assertTrue(close_to(shot.getpixel((960, 30)), RED, 40))
        self.assertEqual(shot.getpixel((whole[0] - 3, 540)), BLACK)
        self.assertEqual(shot.getpixel((5, 5)), BLACK)

        self.display.key("F11", window=window)
        wait_for(lambda: self.display.geometry(window) == (wx, wy, width, height),
                 "the window maximised again")
        wait_for(lambda: self.edges(*place), "the photo fitted into the maximised window again")
        wait_for(lambda: close_to(self.display.pixel(client_x + NEXT_BUTTON[0],
                                                     client_y + NEXT_BUTTON[1]), GREY, 40),
                 "the view controls again")
        self.display.screenshot("fit-restored.png")
        self.assertFalse(program.exited())

    def test_the_first_esc_in_full_screen_leaves_it_and_the_next_ends_the_program(self):
        program = self.start(self.folder, args=[self.photo])
        window = self.viewer_window(program)
        client_x, client_y = self.client_origin(window)
        geometry = self.display.geometry(window)
        wait_for(lambda: close_to(self.display.pixel(client_x + 25, client_y + 25), GREEN, 40),
                 "the photo at its own size")
        self.display.key("F11", window=window)
        wait_for(lambda: self.display.geometry(window) == (0, 0, 1920, 1080), "full screen")
        self.display.key("Escape", window=window)
        wait_for(lambda: self.display.geometry(window) == geometry, "the window as it was")
        self.assertFalse(program.exited())
        self.display.key("Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()

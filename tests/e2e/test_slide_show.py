"""A slide show of half a second walks through the folder in order and loops; Pause freezes
it, Resume goes on and Stop ends it. Everything is watched on the screen: the picture drawn at
20, 20 in the client area and the status label beside the buttons."""
import time
import unittest

from harness import EndToEndTest, ScreenReader, close_to, wait_for, write_picture

# Distinct colours, one picture each, in the order the file list sorts their names.
SLIDES = [("s1.bmp", (255, 0, 0)), ("s2.bmp", (0, 192, 0)), ("s3.bmp", (0, 0, 255)),
          ("s4.bmp", (255, 255, 0)), ("s5.bmp", (255, 0, 255))]
COLOURS = [colour for _, colour in SLIDES]
RED = (255, 0, 0)
GREEN = (0, 192, 0)
GREY = (128, 128, 128)

# Places in the client area, in pixels (the window description's twips / 15).
PICTURE_SPOT = (20 + 40, 20 + 40)
SHOW_BUTTON = (536, 512, 49, 41)
PAUSE_BUTTON = (584, 512, 49, 41)
STOP_BUTTON = (488, 512, 49, 41)
LABEL = (232, 528, 201, 25)
# The part of the client area that holds all of the above.
WATCHED = (0, 0, 640, 560)
# How long a frozen show is watched: four intervals of the half-second delay.
STEADY_SECONDS = 2.0


def button_spot(button):
    """A spot of a button's own background, left of its picture and above its caption."""
    left, top, _, height = button
    return left + 5, top + height // 2 - 4


class SlideShow(EndToEndTest):
    def setUp(self):
        super().setUp()
        self.folder = self.make_folder()
        for name, colour in SLIDES:
            write_picture(self.folder, name, (300, 200), colour)
        self.program = self.start(self.folder)
        self.window = self.viewer_window(self.program)
        self.origin = self.client_origin(self.window)
        self.screen = ScreenReader(self.display.name)
        self.addCleanup(self.screen.close)

    def grab(self):
        """The watched part of the client area."""
        x, y = self.origin
        left, top, width, height = WATCHED
        return self.screen.read(x + left, y + top, width, height)

    def slide_on(self, shot):
        """The index of the slide whose colour the picture spot shows, or None."""
        pixel = shot.getpixel(PICTURE_SPOT)
        for index, colour in enumerate(COLOURS):
            if close_to(pixel, colour):
                return index
        return None

    def label_of(self, shot):
        left, top, width, height = LABEL
        return shot.crop((left, top, left + width, top + height)).tobytes()

    def click_client(self, spot):
        x, y = self.origin
        self.display.click(x + spot[0], y + spot[1])

    def press(self, button):
        left, top, width, height = button
        self.click_client((left + width // 2, top + height // 2))

    def wait_button(self, button, colour, what):
        spot = button_spot(button)
        wait_for(lambda: close_to(self.grab().getpixel(spot), colour), what)

    def start_show(self, delay):
        self.press(SHOW_BUTTON)
        wait_for(lambda: self.display.windows("Show Time Delay"), "the delay box")
        self.display.key("ctrl+a")
        self.display.type_text(delay)
        self.display.key("Return")
        wait_for(lambda: not self.display.windows("Show Time Delay"), "the delay box to close")
        self.wait_button(SHOW_BUTTON, GREEN, "the Show button to turn green")

    def settled_sample(self):
        """The slide and the label, when two grabs in a row agree on both (no repaint between)."""
        first, second = self.grab(), self.grab()
        slide = self.slide_on(first)
        if slide is None or slide != self.slide_on(second):
            return None
        label = self.label_of(first)
        return (slide, label) if label == self.label_of(second) else None

    def watch_slides(self, changes, labels):
        """Watches until the picture has changed `changes` times; returns the slides seen.

        Each slide is checked against the status label: one label for each slide, a different
        one for every slide."""
        seen = []

        def changed_enough():
            sample = self.settled_sample()
            if sample is None:
                return False
            slide, label = sample
            if slide in labels:
                self.assertEqual(labels[slide], label, f"label of slide {slide + 1}")
            else:
                self.assertNotIn(label, labels.values(), f"label of slide {slide + 1}")
                labels[slide] = label
            if not seen or seen[-1] != slide:
                seen.append(slide)
            return len(seen) > changes
        wait_for(changed_enough, f"{changes} slide changes", interval=0.02)
        return seen

    def assert_steady(self, seconds):
        """Watches the picture and the label for a while; neither may change."""
        first = self.grab()
        slide, label = self.slide_on(first), self.label_of(first)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            shot = self.grab()
            self.assertEqual(self.slide_on(shot), slide, "the picture changed")
            self.assertEqual(self.label_of(shot), label, "the status label changed")
            time.sleep(0.05)
        return slide

    def assert_in_order(self, seen):
        """Consecutive slides follow the list, wrapping after the last. A slide may be missed
        on a slow machine, but the show never steps back."""
        seen = [slide for i, slide in enumerate(seen) if i == 0 or seen[i - 1] != slide]
        for before, after in zip(seen, seen[1:]):
            self.assertIn((after - before) % len(SLIDES), (1, 2), f"slides seen: {seen}")

    def test_show_walks_in_order_and_loops_pause_freezes_resume_goes_on_stop_ends(self):
        labels = {}
        self.start_show("0.5")
        seen = self.watch_slides(len(SLIDES) + 1, labels)
        self.display.screenshot("slide-show-running.png")
        self.assertEqual(seen[0], 0, f"the show starts at the first entry: {seen}")
        self.assert_in_order(seen)
        self.assertIn(0, seen[1:], f"the show loops to the first entry: {seen}")

        self.press(PAUSE_BUTTON)
        self.wait_button(PAUSE_BUTTON, RED, "the Pause button to read Resume on red")
        paused_on = self.assert_steady(STEADY_SECONDS)
        self.assertIsNotNone(paused_on)

        self.press(PAUSE_BUTTON)
        self.wait_button(PAUSE_BUTTON, GREY, "the Pause button to read Pause on grey")
        resumed = self.watch_slides(2, labels)
        self.assert_in_order([paused_on] + resumed)

        self.press(STOP_BUTTON)
        self.wait_button(SHOW_BUTTON, GREY, "the Show button to turn grey")
        self.assert_steady(STEADY_SECONDS)
        self.display.screenshot("slide-show-stopped.png")
        self.assertFalse(self.program.exited())


if __name__ == "__main__":
    unittest.main()

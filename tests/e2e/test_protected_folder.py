"""Entering the protected folder asks for the access code; a wrong code ends the program."""
import os
import subprocess
import unittest

from harness import BINARY_DIR, VIEWER_TITLE, EndToEndTest, close_to, wait_for, write_picture

ACCESS_BOX = "Access Password"
CODE = "2468"
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
# Places in the client area, in pixels (twips / 15).
DIR_LIST_SPOT = (568 + 100, 216 + 170)  # an empty part of the folder list, below its entries
DRIVE_LIST_SPOT = (496 + 20, 216 + 10)
FRAME2_TITLE = (488 + 8, 200, 488 + 200, 214)  # the strip of the folder panel's caption


class ProtectedFolder(EndToEndTest):
    def setUp(self):
        super().setUp()
        if not os.path.exists(os.path.join(BINARY_DIR, "lumivue-settings")):
            self.skipTest("no built lumivue-settings in " + BINARY_DIR)
        self.folder = self.make_folder()
        write_picture(self.folder, "red.bmp", (40, 30), (255, 0, 0))
        self.vault = os.path.join(self.folder, "Vault")  # the start folder's only subfolder
        os.makedirs(self.vault)
        write_picture(self.vault, "inside.bmp", (40, 30), (0, 0, 255))
        self.settings("protected-folder", self.vault)
        self.settings("access-code", stdin=CODE + "\n")

    def settings(self, *args, stdin=""):
        env = dict(os.environ, XDG_CONFIG_HOME=self.config_home,
                   XDG_CONFIG_DIRS=os.path.join(self.scratch.name, "xdg"))
        subprocess.run([os.path.join(BINARY_DIR, "lumivue-settings"), *args], input=stdin,
                       env=env, check=True, capture_output=True, text=True)

    def client_origin_below_menu(self, window):
        """The client area starts where the light menu bar gives way to the black window."""
        x, y = self.client_origin(window)
        shot = self.display.screenshot()
        for dy in range(0, 80):
            if shot.getpixel((x + 5, y + dy)) == BLACK:
                return x, y + dy
        raise AssertionError("no client area below the menu bar")

    def open_vault_with_the_keyboard(self):
        """Starts the viewer, moves the folder list to the vault with End and Return."""
        program = self.start(self.folder)
        window = self.viewer_window(program)
        self.origin = wait_for(lambda: self.client_origin_below_menu(window), "the client area")
        self.assertTrue(close_to(self.at(DIR_LIST_SPOT), WHITE), "the folder list is shown")
        self.display.click(*self.place(DIR_LIST_SPOT))  # gives the folder list the focus
        self.display.key("End", "Return")
        box = wait_for(lambda: self.display.windows(ACCESS_BOX), "the access code box")[0]
        self.display.screenshot("access-code-box.png")
        return program, box

    def place(self, spot):
        return self.origin[0] + spot[0], self.origin[1] + spot[1]

    def at(self, spot):
        return self.display.pixel(*self.place(spot))

    def test_right_code_hides_the_lists_and_keeps_their_frame(self):
        program, box = self.open_vault_with_the_keyboard()
        self.display.type_text(CODE)
        self.display.key("Return")
        wait_for(lambda: not self.display.windows(ACCESS_BOX), "the box to close")
        wait_for(lambda: close_to(self.at(DIR_LIST_SPOT), BLACK), "the folder list to go")
        shot = self.display.screenshot("access-code-right.png")
        self.assertTrue(close_to(shot.getpixel(self.place(DRIVE_LIST_SPOT)), BLACK))
        left, top, right, bottom = FRAME2_TITLE
        caption = [shot.getpixel(self.place((x, y)))
                   for x in range(left, right) for y in range(top, bottom)]
        self.assertTrue(any(sum(p) > 3 * 150 for p in caption), "the frame's caption is shown")
        self.assertFalse(program.exited())

    def test_wrong_code_ends_the_program(self):
        program, box = self.open_vault_with_the_keyboard()
        self.display.type_text("1357")
        self.display.key("Return")
        self.assertEqual(program.wait_exit(), 0)


    def test_a_start_inside_the_folder_asks_before_any_window(self):
        for code, right in (("1357", False), (CODE, True)):
            with self.subTest(code=code):
                program = self.start(self.vault)
                wait_for(lambda: self.display.windows(ACCESS_BOX), "the access code box")
                self.assertEqual(self.display.windows(VIEWER_TITLE), [], "the viewer is shown")
                self.display.type_text(code)
                self.display.key("Return")
                if right:
                    self.viewer_window(program)
                    self.display.key("Escape")
                self.assertEqual(program.wait_exit(), 0)

    def test_an_unreadable_settings_file_stops_the_start_with_a_message(self):
        settings_file = os.path.join(self.config_home, "lumivue", "lumivue.conf")
        os.remove(settings_file)
        os.mkfifo(settings_file)
        program = self.start(self.folder)
        wait_for(lambda: self.display.windows("Lumivue Viewer by Brannock LTD"), "the message box")
        self.display.screenshot("unreadable-settings.png")
        self.assertEqual(self.display.windows(VIEWER_TITLE), [])
        self.display.key("Return")
        self.assertEqual(program.wait_exit(), 1, "a start refused for an error fails")
        self.assertEqual(self.display.windows(VIEWER_TITLE), [])

if __name__ == "__main__":
    unittest.main()

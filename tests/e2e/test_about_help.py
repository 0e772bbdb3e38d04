"""The Help menu opens the help window and the about box; System Info starts the tool that
the machine registry names, or says that it is unavailable."""
import os
import stat
import unittest

from harness import EndToEndTest, close_to, wait_for

ABOUT_TITLE = "About Lumivue Viewer by Brannock LTD"
HELP_TITLE = "Lumivue Viewer Help"
MESSAGE_TITLE = "Lumivue Viewer by Brannock LTD"
GREY = (128, 128, 128)
WHITE = (255, 255, 255)


class AboutAndHelp(EndToEndTest):
    def setUp(self):
        super().setUp()
        self.folder = self.make_folder()

    def open_viewer(self):
        program = self.start(self.folder)
        # A key press during the splash opens the viewer at once.
        window = wait_for(lambda: self.splash_skipped(program), "the viewer window")
        return program, window

    def splash_skipped(self, program):
        if program.exited():
            raise AssertionError("the program ended early:\n" + program.output())
        self.display.key("a")
        found = self.display.windows("Lumivue Slide Viewer by Brannock LTD")
        return found[0] if found else None

    def help_menu(self, window, entry):
        """Chooses an entry of the Help menu with the keyboard: 0 is Lumivue Help."""
        self.display.key("alt+h")
        self.display.key(*(["Down"] * entry), "Return")

    def client_place(self, window):
        """(x, y, width, height) of a window's client area on the screen."""
        info = self.display.run("xwininfo", "-id", str(window)).stdout
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return tuple(int(values[k]) for k in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def rule_drawn(self, x, y):
        shot = self.display.screenshot()
        rows = [shot.getpixel((x + 200, y + dy)) for dy in (162, 163, 164, 165, 166)]
        return (close_to(rows[1], GREY, 2) and close_to(rows[2], WHITE, 2)
                and close_to(rows[3], WHITE, 2) and not close_to(rows[0], GREY, 2)
                and not close_to(rows[4], WHITE, 2))

    def wait_window(self, title):
        return wait_for(lambda: self.display.windows(title), title)[0]

    def test_help_menu_opens_the_help_file_and_brings_it_forward_again(self):
        program, window = self.open_viewer()
        self.help_menu(window, 0)
        help_window = self.wait_window(HELP_TITLE)
        self.display.screenshot("help.png")
        self.help_menu(window, 0)
        wait_for(lambda: self.display.run("xdotool", "getactivewindow").stdout.strip()
                 == str(help_window), "the help window in front")
        self.assertEqual(self.display.windows(HELP_TITLE), [help_window])
        self.assertFalse(program.exited())

    def test_about_box_shows_its_rule_and_system_info_starts_the_named_tool(self):
        marker = os.path.join(self.scratch.name, "tool-ran")
        tool = os.path.join(self.scratch.name, "system info tool")
        with open(tool, "w") as f:
            f.write(f"#!/bin/sh\necho started > '{marker}'\n")
        os.chmod(tool, stat.S_IRWXU)
        registry = os.path.join(self.scratch.name, "xdg", "lumivue")
        os.makedirs(registry)
        with open(os.path.join(registry, "machine.reg"), "w") as f:
            f.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                    f"\"PATH\"=\"{tool}\"\n")
        program, window = self.open_viewer()
        self.help_menu(window, 1)
        about = self.wait_window(ABOUT_TITLE)
        x, y, width, height = self.client_place(about)
        self.assertEqual((width, height), (382, 237))
        # The etched rule: a grey line at 163 over a white one at 164 and 165.
        wait_for(lambda: self.rule_drawn(x, y), "the about box's etched rule")
        self.display.screenshot("about.png")
        # The viewer stays usable while the box is open.
        self.display.key("alt+s")
        wait_for(lambda: os.path.exists(marker), "the system information tool to run")
        self.assertEqual(self.display.windows(ABOUT_TITLE), [about])
        self.display.key("Escape")
        wait_for(lambda: not self.display.windows(ABOUT_TITLE), "the about box to close")
        self.assertFalse(program.exited())

    def test_system_info_without_a_registry_says_it_is_unavailable(self):
        program, window = self.open_viewer()
        self.help_menu(window, 1)
        about = self.wait_window(ABOUT_TITLE)
        self.display.key("alt+s")
        message = self.wait_window(MESSAGE_TITLE)
        self.display.screenshot("system-info-unavailable.png")
        self.display.key("Return")
        wait_for(lambda: not self.display.windows(MESSAGE_TITLE), "the message to close")
        self.assertEqual(self.display.windows(ABOUT_TITLE), [about])
        self.assertFalse(program.exited())


if __name__ == "__main__":
    unittest.main()

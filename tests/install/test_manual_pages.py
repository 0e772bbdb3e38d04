"""The manual pages of the three programs name the options (and the settings tool's commands)
that each program's --help names, and are clean under the manual page checkers."""
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import BINARY_DIR  # noqa: E402

PROGRAMS = ("lumivue", "lumivue-settings", "lumivue-render")
OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")


def page_file(program):
    return os.path.join(BINARY_DIR, "man", program + ".1")


def help_text(program):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    result = subprocess.run([os.path.join(BINARY_DIR, program), "--help"], env=env,
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError(program + " --help failed: " + result.stderr)
    return result.stdout


def plain(roff):
    """The text of a line of roff: macros, font changes and quotes gone, dashes as dashes."""
    roff = re.sub(r"^\.[A-Z]+\s*", "", roff)
    roff = re.sub(r"\\f[BIRP]", "", roff)
    return roff.replace("\\-", "-").replace('"', "")


def tags(program, section):
    """The tags of the tagged paragraphs of a section of the program's manual page."""
    with open(page_file(program)) as page:
        lines = page.read().splitlines()
    found, inside = [], False
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            inside = line.split(None, 1)[1].strip('"') == section
        elif inside and line == ".TP":
            found.append(plain(lines[i + 1]))
    return found


class ManualPages(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(page_file("lumivue")):
            self.skipTest("no manual pages built in " + BINARY_DIR)

    def test_pages_name_the_options_that_help_names(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                from_help = set(OPTION.findall(help_text(program)))
                documented = {o for tag in tags(program, "OPTIONS") for o in OPTION.findall(tag)}
                self.assertEqual(documented, from_help)
                self.assertIn("--help", documented)

    def test_settings_page_names_the_commands_that_help_names(self):
        usage = re.findall(r"^(?:usage:)?\s+lumivue-settings ([a-z][a-z-]*)",
                           help_text("lumivue-settings"), re.MULTILINE)
        commands = {tag.split()[0] for tag in tags("lumivue-settings", "COMMANDS")}
        self.assertEqual(commands, set(usage))
        self.assertIn("show", commands)

    def test_pages_have_the_sections_a_reader_looks_for(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                with open(page_file(program)) as page:
                    sections = re.findall(r"^\.SH (.+)$", page.read(), re.MULTILINE)
                for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS"):
                    self.assertIn(section, sections)
        with open(page_file("lumivue")) as page:
            viewer = re.findall(r"^\.SH (.+)$", page.read(), re.MULTILINE)
        for section in ("KEYS", "WHEEL", "FILES", "ENVIRONMENT"):
            self.assertIn(section, viewer)

    def test_pages_are_clean_under_the_checkers(self):
        checkers = [["mandoc", "-T", "lint", "-W", "warning"], ["groff", "-ww", "-man", "-z"]]
        for checker in checkers:
            if not shutil.which(checker[0]):
                self.fail(checker[0] + " is needed (scripts/install-packages installs it)")
            for program in PROGRAMS:
                with self.subTest(checker=checker[0], program=program):
                    result = subprocess.run(checker + [page_file(program)],
                                            capture_output=True, text=True)
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertEqual(result.stdout + result.stderr, "")


if __name__ == "__main__":
    unittest.main()

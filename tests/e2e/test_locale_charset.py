"""The dialogue in the charset of the locale: prompts written and keys read in
ISO-8859-2 and CP852, the same ciphertext as on a UTF-8 terminal, and the
locales that count as UTF-8 (C, POSIX, none set, one not installed).

The single-byte locales are made with localedef into a temporary LOCPATH, so
that the tests need no locale installed on the machine, only the `locales`
package's sources. The end-to-end check runs the program under luit in tmux:
luit turns the pane's UTF-8 into Latin-2 and back, as a Latin-2 terminal would."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import (ANNOUNCEMENT, CIPHER_HEADING, KEY_PROMPT, PLAINTEXT_PROMPT, PROGRAM,
                     TABLE_NOT_FOUND_HINT, PtyRun, TmuxRun, make_workdir, remove_workdir)
from test_dialogue import key_letters, tabula_recta

# locale name, glibc charmap, Python codec
SINGLE_BYTE_LOCALES = [
    ("hu_HU.ISO-8859-2", "ISO-8859-2", "iso-8859-2"),
    ("hu_HU.CP852", "IBM852", "cp852"),
]

# A locale whose charset has several bytes per character and is not UTF-8.
MULTI_BYTE_LOCALE = ("ja_JP.EUC-JP", "EUC-JP")

# Typed: every Hungarian letter in both cases, and Ă, which has no code page 437 glyph.
TYPED = "árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP Ă!"
NORMALIZED = "ARVIZTUROTUKORFUROGEPARVIZTUROTUKORFUROGEP"
KEY = "titkos"

# The code page 437 glyph a typed letter arrives as, where it is not itself.
ARRIVES_AS = {"ő": "ô", "Ő": "ô", "ű": "û", "Ű": "û", "Á": "á", "Í": "í", "Ó": "ó", "Ú": "ú"}
# What a glyph the charset lacks is written as.
WRITTEN_AS = {"û": "ű", "ô": "ő"}


def echo_in(codec, typed):
    """The bytes the echo of `typed` writes on a terminal of this charset."""
    out = b""
    for character in typed:
        glyph = ARRIVES_AS.get(character, character)
        try:
            glyph.encode("cp437")
        except UnicodeEncodeError:
            continue  # no glyph: the key is ignored
        try:
            out += glyph.encode(codec)
        except UnicodeEncodeError:
            out += WRITTEN_AS[glyph].encode(codec)
    return out


# Texts outside the dialogue, each with letters of the Hungarian alphabet that
# code page 437 has and ő or ű, which it lacks.
NO_TERMINAL_LINE = ("vigenere: nincs használható terminál: a párbeszéd a /dev/tty eszközön fut, "
                    "és az most nem érhető el.\n")
WRONG_ARGUMENT_LINE = ("vigenere: nem várt argumentum: '-x' (a program argumentum nélkül fut; "
                       "súgó: vigenere --help)\n")
ANSWER_NOT_WRITTEN_LINE = ("vigenere: a választ nem sikerült kiírni a szabványos kimenetre: "
                           "nincs több hely az eszközön (ENOSPC).\n")
HELP_LINES = ["Egy sor szöveget kódol egy kulccsal, egy 26-szor 26-os helyettesítő tábla",
              "a párbeszéd magyar nyelvű, és a terminálon (/dev/tty) fut."]


def environment(**locale):
    """The tester's environment without its locale, and `locale` instead."""
    env = {name: value for name, value in os.environ.items()
           if name != "LANG" and not name.startswith("LC_") and name != "LOCPATH"}
    env.update(locale)
    return env


class LocaleCharsetTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.locpath = tempfile.mkdtemp(prefix="vigenere-locales-")
        made_from = [("hu_HU", name, charmap) for name, charmap, _ in SINGLE_BYTE_LOCALES]
        made_from.append(("ja_JP",) + MULTI_BYTE_LOCALE)
        for source, name, charmap in made_from:
            made = subprocess.run(["localedef", "-i", source, "-f", charmap,
                                   os.path.join(cls.locpath, name)],
                                  capture_output=True, text=True)
            # localedef warns (status 1) about characters a charmap lacks; the locale is made.
            if not os.path.isdir(os.path.join(cls.locpath, name)):
                raise AssertionError("localedef could not make %s: %s" % (name, made.stderr))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locpath, ignore_errors=True)

    def workdir(self):
        path = make_workdir()
        self.addCleanup(remove_workdir, path)
        return path

    def pty(self, env):
        run = PtyRun(self.workdir(), env=env)
        self.addCleanup(run.close)
        return run

    def whole_dialogue(self, run, codec):
        """Types the plaintext and the key in `codec` and checks every line written."""
        run.expect((PLAINTEXT_PROMPT + "\r\n").encode(codec))
        run.exchange(TYPED.encode(codec), echo_in(codec, TYPED))
        run.exchange("\r", ("\r\n" + KEY_PROMPT + "\r\n").encode(codec))
        run.send(KEY.encode(codec) + b"\r")
        ciphertext = tabula_recta(NORMALIZED, key_letters(KEY))
        results = "\r\n".join([KEY, ANNOUNCEMENT, NORMALIZED, CIPHER_HEADING, ciphertext, ""])
        run.expect(results.encode(codec))
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_dialogue_in_single_byte_charsets(self):
        for name, _, codec in SINGLE_BYTE_LOCALES:
            with self.subTest(name):
                self.whole_dialogue(self.pty(environment(LOCPATH=self.locpath, LC_ALL=name)),
                                    codec)

    def test_the_locale_is_taken_in_the_order_of_its_variables(self):
        iso, cp852 = SINGLE_BYTE_LOCALES[0][0], SINGLE_BYTE_LOCALES[1][0]
        cases = [
            ("LC_ALL over LC_CTYPE", dict(LC_ALL=iso, LC_CTYPE="C.UTF-8"), "iso-8859-2"),
            ("LC_CTYPE over LANG", dict(LC_CTYPE=cp852, LANG="C.UTF-8"), "cp852"),
            ("LANG alone", dict(LANG=iso), "iso-8859-2"),
            ("an empty LC_ALL is no setting", dict(LC_ALL="", LANG=cp852), "cp852"),
            ("LC_CTYPE=C.UTF-8 over LANG", dict(LC_CTYPE="C.UTF-8", LANG=iso), "utf-8"),
        ]
        for name, locale, codec in cases:
            with self.subTest(name):
                self.whole_dialogue(self.pty(environment(LOCPATH=self.locpath, **locale)), codec)

    def test_locales_that_count_as_utf8(self):
        cases = [
            ("C", dict(LC_ALL="C")),
            ("POSIX", dict(LC_ALL="POSIX")),
            ("no locale set", dict()),
            ("a locale that is not installed", dict(LC_ALL="hu_HU.ISO-8859-2")),
            ("a charset of several bytes per character",
             dict(LOCPATH=self.locpath, LC_ALL=MULTI_BYTE_LOCALE[0])),
        ]
        for name, locale in cases:
            with self.subTest(name):
                self.whole_dialogue(self.pty(environment(**locale)), "utf-8")

    def test_texts_outside_the_dialogue_follow_the_charset(self):
        # The answers to arguments, the line of an ending before the dialogue
        # and the hint after a missing table: what a terminal of that charset
        # shows as the same text the dialogue's letters are written in.
        cases = [(name, environment(LOCPATH=self.locpath, LC_ALL=name), codec)
                 for name, _, codec in SINGLE_BYTE_LOCALES]
        cases += [("C.UTF-8", environment(LC_ALL="C.UTF-8"), "utf-8"),
                  ("C", environment(LC_ALL="C"), "utf-8")]
        for name, env, codec in cases:
            with self.subTest(name):
                cwd = self.workdir()

                def run(*arguments, stdout=subprocess.PIPE):
                    return subprocess.run([PROGRAM] + list(arguments), cwd=cwd, env=env,
                                          stdin=subprocess.DEVNULL, stdout=stdout,
                                          stderr=subprocess.PIPE, start_new_session=True,
                                          timeout=10)

                helped = run("--help")
                self.assertEqual((helped.returncode, helped.stderr), (0, b""))
                lines = helped.stdout.decode(codec).split("\n")
                for line in HELP_LINES:
                    self.assertIn(line, lines)
                refused = run("-x")
                self.assertEqual(refused.returncode, 2)
                self.assertEqual(refused.stderr.decode(codec), WRONG_ARGUMENT_LINE)
                for asked in ("--help", "--version"):
                    with open("/dev/full", "wb") as full:
                        unwritten = run(asked, stdout=full)
                    self.assertEqual(unwritten.returncode, 2)
                    self.assertEqual(unwritten.stderr.decode(codec), ANSWER_NOT_WRITTEN_LINE)
                alone = run()
                self.assertEqual(alone.returncode, 1)
                self.assertEqual(alone.stderr.decode(codec), NO_TERMINAL_LINE)

                no_table = make_workdir(table=False)
                self.addCleanup(remove_workdir, no_table)
                dialogue = PtyRun(no_table, env=env)
                self.addCleanup(dialogue.close)
                self.assertEqual(dialogue.wait(), 2)
                # The pattern is UTF-8; the hint is read in the charset and matched in it.
                self.assertRegex(dialogue.stderr.decode(codec).encode(), TABLE_NOT_FOUND_HINT)
                self.assertEqual(dialogue.stty_now(), dialogue.stty_before)

    # luit is no part of a fresh machine; CI installs it, so this runs there.
    @unittest.skipUnless(shutil.which("luit"), "luit is not installed")
    def test_latin2_terminal_through_luit(self):
        name = SINGLE_BYTE_LOCALES[0][0]
        command = "env LOCPATH=%s LC_ALL=%s luit -encoding ISO-8859-2 -- %s" % (
            self.locpath, name, PROGRAM)
        run = TmuxRun(self.workdir(), program=command)
        self.addCleanup(run.close)
        run.wait_for_text(PLAINTEXT_PROMPT)
        run.wait_cursor((0, 1))
        run.send_text("árvíztűrő ÁRVÍZTŰRŐ")
        shown = "árvíztűrô áRVíZTűRô"
        run.wait_cursor((len(shown), 1))
        self.assertEqual(run.screen()[1], shown)
        run.send_keys("Enter")
        run.wait_for_text(KEY_PROMPT)
        run.send_text(KEY)
        run.send_keys("Enter")
        ciphertext = tabula_recta("ARVIZTUROARVIZTURO", key_letters(KEY))
        run.wait_for_text(ciphertext)
        self.assertEqual(run.screen()[4:8], [ANNOUNCEMENT, "ARVIZTUROARVIZTURO", CIPHER_HEADING,
                                             ciphertext])
        run.send_keys("Enter")
        self.assertEqual(run.exit_status(), 0)


if __name__ == "__main__":
    unittest.main()

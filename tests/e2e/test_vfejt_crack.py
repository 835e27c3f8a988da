"""vfejt crack from the command line: a ciphertext as users paste it cracked,
the JSON shape, the warning on a text too short, the seed, results in input
order whatever the jobs, the progress line on a terminal, and bad input.

Word lists are always named (--words), so the answers do not depend on which
lists the machine has installed."""

import json
import os
import pty
import random
import select
import subprocess
import unittest

from test_vfejt import VFEJT, Workdir, shipped, vfejt, vtabla
from vfejt_texts import ALPHABET, folded, recta, sampled_letters

HUNGARIAN = ("Reggel korán indultunk a hegyekbe, mert délutánra esőt jósoltak. Az erdei "
             "ösvényen sok gombát találtunk, és a forrásnál megpihentünk egy kicsit.")
ENGLISH = ("Every morning the baker opened his shop before sunrise, and the smell of fresh "
           "bread filled the quiet street long before the first customers arrived.")


def grouped(letters, size=5):
    """Ciphertext as it is often pasted: small letters in groups of five."""
    return " ".join(letters[i:i + size].lower() for i in range(0, len(letters), size))


class CrackTest(Workdir, unittest.TestCase):

    def crack(self, *arguments, data):
        run = vfejt("crack", "-q", *arguments, data=data)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run

    def test_a_pasted_ciphertext_in_both_languages(self):
        words = self.file_with("alma\nkörte\n")
        for text, key, language in ((HUNGARIAN, "QZKBWX", "hu"), (ENGLISH, "LEMON", "en")):
            with self.subTest(language=language):
                cipher = vfejt("encode", "-q", "-k", key, data=text).stdout.decode()
                run = self.crack("--json", "--words", words, data=grouped(cipher.strip()) + "\n")
                lines = run.stdout.decode().splitlines()
                self.assertEqual(len(lines), 1)
                result = json.loads(lines[0])
                self.assertEqual((result["key"], result["language"], result["plaintext"]),
                                 (key, language, folded(text)))
                self.assertNotIn("warning", result)
                self.assertEqual(result["letters"], len(folded(text)))
                self.assertIsInstance(result["score"], float)
                # Up to --top runners-up (default 5), each a different key, none better.
                self.assertEqual(len(result["candidates"]), 5)
                for candidate in result["candidates"]:
                    self.assertEqual(set(candidate), {"key", "language", "plaintext", "score",
                                                      "from_word_list"})
                    self.assertRegex(candidate["key"], "^[A-Z]+$")
                    self.assertIn(candidate["language"], ("hu", "en"))
                    self.assertEqual(len(candidate["plaintext"]), result["letters"])
                    self.assertLessEqual(candidate["score"], result["score"])
                    self.assertNotEqual(candidate["key"], key)
                # The same answer for people to read.
                text_run = self.crack("--words", words, "--top", "2", data=cipher)
                report = text_run.stdout.decode()
                self.assertIn("key:       %s\n" % key, report)
                self.assertIn("plaintext: %s\n" % folded(text), report)
                self.assertIn("Hungarian" if language == "hu" else "English", report)
                self.assertEqual(report.count("\n    "), 2)  # two runners-up

    def test_a_word_key_through_a_beaufort_table(self):
        table = self.file_with(vtabla("beaufort"), "beaufort.dat")
        words = self.file_with("alma\ntitok/AB\nkutya\n")
        text = "Holnap délben találkozunk a hídnál."  # 28 letters: short for a random key
        cipher = vfejt("encode", "-q", "-t", table, "-k", "titok", data=text).stdout
        result = json.loads(self.crack("--json", "-t", table, "--words", words,
                                       data=cipher).stdout)
        self.assertEqual((result["key"], result["plaintext"], result["from_word_list"]),
                         ("TITOK", folded(text), True))

    def test_a_text_too_short_is_warned_about(self):
        cipher = recta(folded("A macska az ablakban ül."), "XKQVPZ")  # 18 letters, 6 a key
        result = json.loads(self.crack("--json", "--words", os.devnull, data=cipher).stdout)
        self.assertIn("too short", result["warning"])
        self.assertEqual(len(result["candidates"]), 5)
        report = self.crack("--words", os.devnull, data=cipher).stdout.decode()
        self.assertIn("  warning:   ", report)
        self.assertIn("  runners-up:\n", report)

    def test_the_seed_makes_the_answer_repeatable(self):
        cipher = recta(sampled_letters("en", 45, 4), "QWXZKVBNM")  # short: the search is hard
        first = self.crack("--json", "--seed", "5", "--words", os.devnull, data=cipher).stdout
        again = self.crack("--json", "--seed", "5", "--words", os.devnull, data=cipher).stdout
        self.assertEqual(first, again)
        self.assertEqual(self.crack("--json", "--words", os.devnull, data=cipher).stdout,
                         self.crack("--json", "--words", os.devnull, "--seed", "1",
                                    data=cipher).stdout)

    def test_lines_come_out_in_input_order_whatever_the_jobs(self):
        rng = random.Random(13)
        keys, lines = [], []
        for i in range(16):
            key = "".join(rng.choice(ALPHABET) for _ in range(rng.randint(2, 6)))
            # Lines of very different lengths finish in another order than they start.
            length = 300 if i % 4 == 0 else 80
            keys.append(key)
            lines.append(recta(sampled_letters("hu" if i % 2 else "en", length, i), key))
        lines.insert(5, "12 34 --")  # a line without letters keeps its place
        data = "\n".join(lines) + "\n"
        outputs = []
        for jobs in ("1", "4"):
            run = self.crack("--json", "--lines", "--jobs", jobs, "--words", os.devnull,
                             data=data)
            results = [json.loads(line) for line in run.stdout.decode().splitlines()]
            self.assertEqual([r["line"] for r in results], list(range(1, len(lines) + 1)))
            self.assertEqual((results[5]["letters"], results[5]["key"], results[5]["warning"]),
                             (0, "", "no letters"))
            del results[5]
            self.assertEqual([r["key"] for r in results], keys)
            outputs.append(run.stdout)
        self.assertEqual(outputs[0], outputs[1])

    def test_each_line_is_answered_before_the_input_ends(self):
        cipher = recta(folded(ENGLISH), "LEMON")
        run = subprocess.Popen([VFEJT, "crack", "-q", "--lines", "--json", "--words", os.devnull],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, start_new_session=True)
        self.addCleanup(run.wait, 120)
        self.addCleanup(run.stderr.close)
        self.addCleanup(run.stdout.close)
        self.addCleanup(run.stdin.close)
        run.stdin.write(cipher.encode() + b"\n")
        run.stdin.flush()
        # The input stays open: the answer to its first line must come anyway.
        seen = b""
        while b"\n" not in seen:
            ready, _, _ = select.select([run.stdout], [], [], 120)
            self.assertTrue(ready, "no answer while the input is open")
            piece = os.read(run.stdout.fileno(), 4096)
            self.assertTrue(piece, "the output ended")
            seen += piece
        self.assertEqual((json.loads(seen)["line"], json.loads(seen)["key"]), (1, "LEMON"))
        run.stdin.close()
        self.assertEqual(run.wait(timeout=120), 0)

    def test_the_default_jobs_are_the_cpus_it_may_run_on(self):
        """Without --jobs, one worker per CPU of the process's affinity (taskset's),
        not per CPU of the machine: the threads are the main one, the writer and
        the workers, all started before the first line is read."""
        allowed = sorted(os.sched_getaffinity(0))
        cipher = recta(folded(ENGLISH), "LEMON")
        for cpus in {1, min(2, len(allowed))}:
            with self.subTest(cpus=cpus):
                chosen = set(allowed[:cpus])
                run = subprocess.Popen(
                    [VFEJT, "crack", "-q", "--lines", "--json", "--words", os.devnull],
                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                    start_new_session=True, preexec_fn=lambda: os.sched_setaffinity(0, chosen))
                try:
                    run.stdin.write(cipher.encode() + b"\n")
                    run.stdin.flush()
                    seen = b""
                    while b"\n" not in seen:  # the first answer: every thread is up
                        ready, _, _ = select.select([run.stdout], [], [], 120)
                        self.assertTrue(ready, "no answer while the input is open")
                        piece = os.read(run.stdout.fileno(), 4096)
                        self.assertTrue(piece, "the output ended")
                        seen += piece
                    threads = len(os.listdir("/proc/%d/task" % run.pid))
                    self.assertEqual(threads, 2 + cpus)
                finally:
                    run.stdin.close()
                    self.assertEqual(run.wait(timeout=120), 0)
                    run.stdout.close()

    def test_a_progress_line_on_a_terminal_standard_error(self):
        lines = [recta(sampled_letters("en", 200, 100 + i), "KEYWORDS") for i in range(400)]
        path = self.file_with("\n".join(lines) + "\n")
        master, slave = pty.openpty()
        run = subprocess.Popen([VFEJT, "crack", "-q", "--lines", "--jobs", "1", "--words",
                                os.devnull, "--max-length", "40", path],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave,
                               start_new_session=True)
        os.close(slave)
        seen = b""
        # Waits on the marker, whatever the machine's speed; then lets the run end.
        while b"vfejt crack: " not in seen:
            ready, _, _ = select.select([master], [], [], 60)
            self.assertTrue(ready, "no progress line")
            seen += os.read(master, 4096)
        run.kill()  # the rest is not wanted
        run.wait(timeout=120)
        run.stdout.close()
        self.assertRegex(seen, rb"\rvfejt crack: \d+/400")
        os.close(master)
        # Off a terminal, standard error holds nothing of it.
        quiet = vfejt("crack", "-q", "--lines", "--words", os.devnull, data="\n".join(lines[:2]))
        self.assertEqual(quiet.stderr, b"")


class CrackBadInputTest(Workdir, unittest.TestCase):

    def test_failures_and_their_statuses(self):
        table = bytearray(shipped())
        table[1] = table[28 + 1]  # row A, column B: a letter twice in that column
        undecodable = self.file_with(bytes(table), "bad.dat")
        malformed = self.file_with(b"\xff" + recta(folded(ENGLISH), "LEMON").encode())
        cases = [
            # (arguments, input, status, a piece of stdout, a piece of stderr)
            ([], "", 1, b"", b"vfejt: the input has no letters"),
            ([], "2024 -- !?\n", 1, b"", b"nothing to crack"),
            (["-t", undecodable], "abc", 1, b"", b": column B is not a permutation of A to Z"),
            ([malformed], "", 1, b"key:       LEMON\n", b": line 1, byte 1: not UTF-8"),
            (["--words", "/nonexistent/words"], "abc", 2, b"",
             b"vfejt: /nonexistent/words: the word list cannot be read"),
            # A directory is told, not thrown; a name is quoted as every other file's.
            (["--words", os.path.dirname(undecodable)], "abc", 2, b"",
             b": the word list cannot be read: Is a directory\n"),
            (["--words", "no\x1b[7mpe"], "abc", 2, b"",
             b"vfejt: 'no'$'\\033''[7mpe': the word list cannot be read"),
            (["--lang", "de"], "abc", 2, b"", b"hu, en or auto is needed after: --lang"),
            (["--jobs", "0"], "abc", 2, b"", b"not a number in range for: --jobs"),
            (["--top", "x"], "abc", 2, b"", b"not a number in range for: --top"),
            (["--group", "5"], "abc", 2, b"", b"unknown option: --group"),
        ]
        for arguments, data, status, stdout, stderr in cases:
            with self.subTest(arguments=arguments):
                run = vfejt("crack", "-q", "--words", os.devnull, *arguments, data=data)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertIn(stdout, run.stdout)
                self.assertIn(stderr, run.stderr)


    def test_an_output_that_cannot_be_written(self):
        lines = "\n".join(recta(sampled_letters("en", 100, i), "KEY") for i in range(3)) + "\n"
        with open("/dev/full", "wb") as full:
            run = vfejt("crack", "-q", "--lines", "--words", os.devnull, data=lines, stdout=full)
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr,
                         b"vfejt: standard output: cannot be written: No space left on device\n")


if __name__ == "__main__":
    unittest.main()

"""Decoding with the program itself: a plaintext encoded through the real
program with one table comes back, normalized, when its ciphertext is typed
as the text, under the same key, with the table that `vtabla invert` made
from the first. Every run of the program has a pseudo-terminal of its own."""

import os
import random
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import (ANNOUNCEMENT, AT_FINAL_PROMPT, CIPHER_HEADING, KEY_PROMPT,
                     PLAINTEXT_PROMPT, PROGRAM, SHIPPED_TABLE, PtyRun)

VTABLA = os.environ.get("VTABLA_BIN") or os.path.join(os.path.dirname(PROGRAM), "vtabla")

# Typed as UTF-8, as a user types them; the key as typed, too.
MESSAGES = [
    ("Árvíztűrő tükörfúrógép", "citrom"),
    ("Attack at dawn! Meet me by the old oak tree at 5.", "Lemon"),
    ("Jó napot, Ödön! " * 6, "KULCSSZO"),
]


def vtabla(*arguments):
    run = subprocess.run([VTABLA, *arguments], capture_output=True, timeout=30)
    if run.returncode != 0:
        raise AssertionError("vtabla %s: %d %r" % (arguments, run.returncode, run.stderr))
    return run.stdout


def line_after(output, heading):
    """The line the program wrote right after a heading line, decoded."""
    match = re.search(re.escape(heading.encode()) + rb"\r\n(.*?)\r\n", output, re.S)
    return match.group(1).decode() if match else None


class RoundTripTest(unittest.TestCase):

    def workdir_with(self, table):
        path = tempfile.mkdtemp(prefix="vtabla-round-trip-")
        self.addCleanup(shutil.rmtree, path, True)
        with open(os.path.join(path, "vtabla.dat"), "wb") as f:
            f.write(table)
        return path

    def encode(self, table, text, key):
        """What the program shows for the text: its normalized form and its ciphertext."""
        run = PtyRun(self.workdir_with(table))
        self.addCleanup(run.close)
        run.expect(PLAINTEXT_PROMPT.encode())
        run.send(text + "\r")
        run.expect(KEY_PROMPT.encode())
        run.send(key + "\r")
        run.expect(AT_FINAL_PROMPT)
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        return line_after(run.output, ANNOUNCEMENT), line_after(run.output, CIPHER_HEADING)

    def round_trip(self, table):
        decoder = vtabla("invert", os.path.join(self.workdir_with(table), "vtabla.dat"))
        for text, key in MESSAGES:
            with self.subTest(text=text, key=key):
                normalized, cipher = self.encode(table, text, key)
                self.assertTrue(normalized and normalized.isalpha(), normalized)
                self.assertEqual(len(cipher), len(normalized))
                self.assertNotEqual(cipher, normalized)
                shown, decoded = self.encode(decoder, cipher, key)
                self.assertEqual(shown, cipher)
                self.assertEqual(decoded, normalized)
        return decoder

    def test_the_shipped_table_decodes_with_its_inverse(self):
        with open(SHIPPED_TABLE, "rb") as f:
            shipped = f.read()
        decoder = self.round_trip(shipped)
        self.assertEqual(decoder, vtabla("variant-beaufort"))

    def test_the_beaufort_table_decodes_with_itself(self):
        beaufort = vtabla("beaufort")
        self.assertEqual(self.round_trip(beaufort), beaufort)

    def test_a_table_of_shuffled_columns_decodes_with_its_inverse(self):
        rng = random.Random(1596)
        columns = [rng.sample("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26) for _ in range(26)]
        table = b"".join("".join(columns[k][p] for k in range(26)).encode() + b"\r\n"
                         for p in range(26))
        self.round_trip(table)


if __name__ == "__main__":
    unittest.main()

"""The bash completions, installed into a fresh prefix and loaded the way
bash-completion loads them (from the prefix's share/bash-completion/completions,
found through XDG_DATA_DIRS), then driven as bash drives them at a Tab."""

import os
import shutil
import subprocess
import tempfile
import unittest

from installed_program import install_into_new_prefix

BASH_COMPLETION = os.environ.get("BASH_COMPLETION", "/usr/share/bash-completion/bash_completion")

# Loads the completion of the command in $1 as bash-completion does on the
# first Tab, then calls the function `complete` registered for it with the
# words given, split as bash splits a line ("--table=a" is three words, "="
# one of them), the last one the word being completed, and prints COMPREPLY.
DRIVER = r'''
source "$BASH_COMPLETION" || exit 90
__load_completion "$1" || exit 91
[[ $(complete -p "$1") =~ -F\ ([^ ]+) ]] || exit 92
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_POINT=${#COMP_LINE}
"${BASH_REMATCH[1]}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''


# bash-completion is no part of a fresh machine; CI installs it, so this runs there.
@unittest.skipUnless(os.path.exists(BASH_COMPLETION), "bash-completion is not installed")
class CompletionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = install_into_new_prefix()
        # Where the user presses Tab: table files, other files and a folder.
        cls.workdir = tempfile.mkdtemp(prefix="vigenere-completion-cwd-")
        for name in ("a.dat", "B.DAT", "notes.txt", "sub/c.dat", "sub/d.txt"):
            path = os.path.join(cls.workdir, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def complete(self, *words):
        # The line as typed: no blank on either side of an "=".
        line = words[0]
        for before, word in zip(words, words[1:]):
            line += word if "=" in (before, word) else " " + word
        environment = dict(os.environ, BASH_COMPLETION=BASH_COMPLETION, COMP_LINE=line,
                           XDG_DATA_DIRS=os.path.join(self.prefix, "share"),
                           BASH_COMPLETION_USER_DIR=os.path.join(self.workdir, "none"))
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "bash", *words],
                                cwd=self.workdir, env=environment, capture_output=True,
                                text=True, stdin=subprocess.DEVNULL)
        self.assertEqual((result.returncode, result.stderr), (0, ""), words)
        return sorted(line for line in result.stdout.split("\n") if line)

    def check_cases(self, cases):
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(self.complete(*words), sorted(expected))

    def test_vtabla_commands_options_and_one_table_file(self):
        tables = ["B.DAT", "a.dat", "sub"]
        self.check_cases([
            (["vtabla", ""], ["recta", "beaufort", "variant-beaufort", "check", "invert", "show",
                              "--help", "-h", "--version"]),
            (["vtabla", "ch"], ["check"]),
            (["vtabla", "--v"], ["--version"]),
            (["vtabla", "check", ""], tables),
            (["vtabla", "invert", "sub/"], ["sub/c.dat"]),
            (["vtabla", "show", "-"], ["--help", "-h", "--"]),
            (["vtabla", "check", "a.dat", ""], []),
            (["vtabla", "check", "--", ""], tables),
            (["vtabla", "recta", ""], []),
            (["vtabla", "beaufort", "-"], ["--help", "-h"]),
            (["vtabla", "nosuch", ""], []),
        ])

    def test_vfejt_commands_options_table_files_and_texts(self):
        tables = ["B.DAT", "a.dat", "sub"]
        files = ["B.DAT", "a.dat", "notes.txt", "sub"]
        self.check_cases([
            (["vfejt", ""], ["encode", "decode", "analyze", "crack", "--help", "-h",
                             "--version"]),
            (["vfejt", "an"], ["analyze"]),
            (["vfejt", "encode", ""], files),
            (["vfejt", "encode", "-t", ""], tables),
            (["vfejt", "decode", "--table", "=", "s"], ["sub"]),
            (["vfejt", "analyze", "-t", "sub/"], ["sub/c.dat"]),
            (["vfejt", "encode", "-k", ""], []),
            (["vfejt", "decode", "--group", "=", ""], []),
            (["vfejt", "analyze", "--max-length", ""], []),
            (["vfejt", "encode", "-k", "titok", "--"],
             ["--key", "--table", "--quiet", "--lines", "--group", "--help", "--"]),
            (["vfejt", "analyze", "--"],
             ["--table", "--quiet", "--max-length", "--json", "--help", "--"]),
            (["vfejt", "crack", "--"],
             ["--table", "--quiet", "--max-length", "--json", "--lines", "--lang", "--top",
              "--words", "--seed", "--jobs", "--help", "--"]),
            (["vfejt", "crack", "--lang", ""], ["hu", "en", "auto"]),
            (["vfejt", "crack", "--lang", "=", "h"], ["hu"]),
            (["vfejt", "crack", "--words", ""], files),
            (["vfejt", "crack", "--jobs", ""], []),
            (["vfejt", "decode", "--", ""], files),
            (["vfejt", "decode", "--", "-t", ""], files),
            (["vfejt", "nosuch", "-"], []),
        ])


if __name__ == "__main__":
    unittest.main()

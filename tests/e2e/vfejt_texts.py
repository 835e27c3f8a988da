"""Texts for the vfejt tests: the fold the program applies (from the listing
that a unit test holds against the program), lines of the kinds users type,
and letters drawn from the shipped language models."""

import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
LANGUAGE_DATA = os.path.join(HERE, "..", "..", "data", "language")
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
HUNGARIAN_LETTERS = "áéíóöőúüűÁÉÍÓÖŐÚÜŰ"


def load_fold():
    fold = {}
    with open(os.path.join(LANGUAGE_DATA, "fold.txt"), encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, letter = line.split()
            fold[chr(int(code, 16))] = letter
    return fold


FOLD = load_fold()


def folded(text):
    """The letters the program keeps of a text, as capitals."""
    return "".join(FOLD.get(char, "") for char in text)


def recta(text, key):
    """The classical cipher of folded text under a folded key."""
    return "".join(ALPHABET[(ALPHABET.index(p) + ALPHABET.index(key[i % len(key)])) % 26]
                   for i, p in enumerate(text))


def sampled_letters(language, count, seed):
    """`count` letters drawn from a language model's quadgram statistics: text
    with that language's letter frequencies and coincidences, and no text of
    the sources."""
    with open(os.path.join(LANGUAGE_DATA, language + ".model"), "rb") as f:
        data = f.read()
    quadgrams = data[4 + 8 * 26 + 26 + 26 * 26 + 26 ** 3:]
    rng = random.Random(seed)
    weights = {}
    out = [0, 4, 19]  # "AET": any start; the chain forgets it within a few letters
    for _ in range(count + 50):
        context = ((out[-3] * 26 + out[-2]) * 26 + out[-1]) * 26
        if context not in weights:
            weights[context] = [math.exp(-c / 16) for c in quadgrams[context:context + 26]]
        out.append(rng.choices(range(26), weights[context])[0])
    return "".join(ALPHABET[i] for i in out[53:53 + count])


# Control characters that the program's line editor neither acts on nor
# turns into a signal: typed, they are ignored, as vfejt skips them.
QUIET_CONTROLS = [chr(c) for c in (0x02, 0x05, 0x07, 0x09, 0x0B, 0x0C, 0x0E, 0x0F, 0x10, 0x11,
                                   0x12, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1C, 0x1D,
                                   0x1E, 0x1F)]
# Characters the program keeps but that are no letter, and some it has no byte for.
NON_LETTERS = list(" .,;:!?-'\"()0123456789") + ["ñ", "ç", "ä", "ß", "§", "½", "€", "→", "✓"]


def taken_by_program(char):
    """Whether the program's line editor keeps the character: it has a byte of
    the code page from 0x20 up (or stands in for one, as ő for ô)."""
    if char in "ÁÍÓÚŐŰőű":
        return True
    try:
        return ord(char) >= 0x20 and len(char.encode("cp437")) == 1
    except UnicodeEncodeError:
        return False


def typed_line(rng, characters):
    """A line of `characters` characters that the program keeps, as a user
    might type it: words with every Hungarian letter, runs of non-letters,
    control characters and characters the program has no byte for between."""
    letters = ALPHABET + ALPHABET.lower() + HUNGARIAN_LETTERS
    out = []
    kept = 0
    while kept < characters:
        roll = rng.random()
        if roll < 0.1:
            out.append(rng.choice(QUIET_CONTROLS))
            continue
        pool = NON_LETTERS if roll < 0.25 else letters
        # Runs of non-letters up to half a line long.
        for _ in range(rng.randint(1, 60 if pool is NON_LETTERS else 12)):
            char = rng.choice(pool)
            if taken_by_program(char):
                if kept == characters:
                    break
                kept += 1
            out.append(char)
    return "".join(out)


__all__ = ["FOLD", "folded", "recta", "sampled_letters", "typed_line", "ALPHABET",
           "HUNGARIAN_LETTERS", "QUIET_CONTROLS"]

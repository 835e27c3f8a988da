#!/usr/bin/env python3
"""Builds the letter models of Hungarian and English from Debian packages.

    python3 data/language/make_models.py              # writes hu.model, en.model, hu.words,
                                                      #   en.words, fold.txt here
    python3 data/language/make_models.py --text hu held-out   # prints folded letters, one
    python3 data/language/make_models.py --text en training   #   document a line
    python3 data/language/make_models.py --dev --out DIR      # models for tuning: see below

Hungarian running text comes from libreoffice-help-hu (MPL-2.0), English from
fortunes (BSD); see README.md beside this script. Only derived counts are
written into the tree, never the texts. Every tenth document (in sorted order)
is held out: the models never see it, and benchmarks measure on it. Python 3's
standard library only. Beside the letter model of each language, a word table:
the words of the same text seen at least twice, with their costs.

A letter is what the program keeps of a typed character: the character is
taken as its code page 437 byte (the Hungarian letters that the code page
lacks as their nearest glyph: o and u with double acute as their circumflex
forms, the capitals with acute as their small forms), the accented vowels
fold to their vowels, and what is then not an ASCII letter is dropped.
Tuning never sees the held-out part: `--dev` builds models from the training
part less every tenth training document (`--text LANG dev` prints those), so
that settings are tuned on text the models have not seen either.

fold.txt lists every code point of the Basic Multilingual Plane that yields a
letter, so that a test holds this fold against the program's.
"""

import argparse
import html.parser
import math
import os
import re
import struct
import sys

HELP_DIR = "/usr/share/libreoffice/help/hu"
FORTUNES_DIR = "/usr/share/games/fortunes"
HELD_OUT_EVERY = 10  # document i is held out when i % HELD_OUT_EVERY == HELD_OUT_EVERY - 1

# How a typed character reaches the code page where the code page lacks it.
TYPED_AS = {"Ő": 0x93, "ő": 0x93, "Ű": 0x96, "ű": 0x96, "Á": 0xA0, "Í": 0xA1, "Ó": 0xA2, "Ú": 0xA3}
# The accented vowels of the code page and the vowels they fold to.
ACCENT_FOLD = {0x81: "U", 0x82: "E", 0x8F: "A", 0x90: "E", 0x93: "O", 0x94: "O", 0x96: "U",
               0x99: "O", 0x9A: "U", 0xA0: "A", 0xA1: "I", 0xA2: "O", 0xA3: "U"}


def cp437_byte(char):
    if char in TYPED_AS:
        return TYPED_AS[char]
    try:
        encoded = char.encode("cp437")
    except UnicodeEncodeError:
        return None
    return encoded[0] if len(encoded) == 1 else None


def letter_of(char):
    byte = cp437_byte(char)
    if byte is None:
        return None
    if 0x41 <= byte <= 0x5A or 0x61 <= byte <= 0x7A:
        return chr(byte).upper()
    return ACCENT_FOLD.get(byte)


FOLD = {chr(cp): letter_of(chr(cp)) for cp in range(0x10000)
        if not 0xD800 <= cp <= 0xDFFF and letter_of(chr(cp)) is not None}


def fold(text):
    return "".join(FOLD.get(char, "") for char in text)


APOSTROPHES = "'’"  # inside a word: "don't" is one word, DONT


def fold_words(text):
    """The folded words of a text, one space between words: a word is a run of
    characters that yield letters (apostrophes within it dropped)."""
    words = re.split("[^" + re.escape("".join(FOLD)) + "]+", re.sub("[" + APOSTROPHES + "]", "", text))
    return " ".join(fold(word) for word in words if word)


# ---- Hungarian: the help pages' prose -------------------------------------

PROSE_CLASSES = {"paragraph", "listitem", "embedded", "notetext", "howtogetheader",
                 "paragraphintable", "tablecontentintable", "tip", "warning", "note"}
SKIP_CLASSES = {"input", "literal", "code", "bascode", "keycode", "pycode", "sqlcode",
                "switchinline", "relatedtopics", "related", "example", "defaultinline"}
SKIP_TAGS = {"script", "style", "pre", "code", "header", "aside", "footer", "kbd", "samp"}
# Words of the product and its world, and the English that is left untranslated.
FOREIGN_WORDS = {
    "libreoffice", "openoffice", "office", "writer", "calc", "impress", "draw", "base", "math",
    "basic", "python", "java", "javascript", "microsoft", "excel", "word", "powerpoint",
    "windows", "macos", "linux", "unix", "apple", "google", "mozilla", "firefox", "sql", "html",
    "xml", "odf", "pdf", "url", "http", "https", "www", "org", "com", "help", "wiki", "dialog",
    "uno", "api", "macro", "script", "sub", "end", "function", "dim", "as", "string", "integer",
    "true", "false", "null", "print", "msgbox", "the", "and", "of", "to", "in", "is", "for",
    "with", "this", "that", "on", "by", "be", "or", "not", "are", "from", "you", "it", "if",
    "then", "else", "new", "file", "name", "value", "type", "object", "set", "get", "return",
}
HUNGARIAN_HINT = re.compile("[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]")
ENGLISH_MARKERS = {"the", "and", "of", "to", "is", "for", "with", "this", "that", "you", "are"}


class HelpProse(html.parser.HTMLParser):
    """Collects the text of prose paragraphs, leaving out code, input and markup."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.paragraphs = []
        self.stack = []  # (tag, skipping, prose) per open element
        self.current = None

    def handle_starttag(self, tag, attrs):
        if tag in {"br", "img", "meta", "link", "input", "hr", "area", "base", "col", "embed",
                   "param", "source", "track", "wbr"}:
            return
        classes = set((dict(attrs).get("class") or "").split())
        skipping = (self.stack and self.stack[-1][1]) or tag in SKIP_TAGS or bool(classes & SKIP_CLASSES)
        prose = tag in {"p", "li", "h1", "h2", "h3"} and (tag != "p" or bool(classes & PROSE_CLASSES))
        if prose and self.current is None and not skipping:
            self.current = []
            self.stack.append((tag, skipping, True))
        else:
            self.stack.append((tag, skipping, False))

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, _, opened_prose = self.stack.pop()
            if opened_prose and self.current is not None:
                self.paragraphs.append("".join(self.current))
                self.current = None
            if open_tag == tag:
                break

    def handle_data(self, data):
        if self.current is not None and not (self.stack and self.stack[-1][1]):
            self.current.append(data)


def hungarian_prose(paragraph):
    """The letters of a paragraph, or '' when it is not Hungarian prose."""
    words = re.findall(r"[^\W\d_]+", paragraph)
    if len(words) < 3:
        return ""
    lower = [w.lower() for w in words]
    if sum(w in ENGLISH_MARKERS for w in lower) * 8 > len(words):
        return ""  # an untranslated paragraph
    if not HUNGARIAN_HINT.search(paragraph):
        return ""
    kept = []
    for raw in re.findall(r"[\w.-]+", paragraph):
        if re.search(r"[\d_./]", raw.strip(".-")) or "-" in raw.strip("-"):
            continue  # numbers, identifiers, paths, file names
        word = raw.strip(".-")
        if not word or word.lower() in FOREIGN_WORDS:
            continue
        if len(word) > 1 and word.isupper():
            continue  # function names, keys, abbreviations
        if any(c.isupper() for c in word[1:]):
            continue  # CamelCase identifiers and product names
        kept.append(word)
    return fold_words(" ".join(kept))


def hungarian_documents():
    paths = []
    for folder, _, names in os.walk(os.path.join(HELP_DIR, "text")):
        paths.extend(os.path.join(folder, n) for n in names if n.endswith(".html"))
    for path in sorted(paths):
        parser = HelpProse()
        with open(path, encoding="utf-8", errors="replace") as page:
            parser.feed(page.read())
        yield " ".join(filter(None, (hungarian_prose(p) for p in parser.paragraphs)))


# ---- English: the fortunes ------------------------------------------------

SKIPPED_FORTUNES = {"ascii-art", "translate-me"}  # pictures; text to be translated


def english_documents():
    for name in sorted(os.listdir(FORTUNES_DIR)):
        path = os.path.join(FORTUNES_DIR, name)
        if "." in name or name in SKIPPED_FORTUNES or not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            text = re.sub(r".\x08", "", source.read())  # overstriking
        for fortune in re.split(r"^%\s*$", text, flags=re.M):
            yield fold_words(fortune)


DOCUMENTS = {"hu": hungarian_documents, "en": english_documents}


def split_documents(language, part):
    """held-out: every tenth document; training: the others. For tuning without
    touching the held-out part, training splits again: dev is every tenth
    training document, dev-training the rest."""
    training = 0
    for index, document in enumerate(DOCUMENTS[language]()):
        if index % HELD_OUT_EVERY == HELD_OUT_EVERY - 1:
            if part == "held-out" and document:
                yield document
            continue
        dev = training % HELD_OUT_EVERY == HELD_OUT_EVERY - 1
        training += 1
        if document and (part == "training" or (part == "dev") == dev and part in ("dev", "dev-training")):
            yield document


# ---- The model ------------------------------------------------------------

LETTERS = 26
SCALE = 16  # a stored cost is -ln P in sixteenths of a nat, at most 255
MAGIC = b"VLM1"


def witten_bell(counts, order, lower):
    """P(letter | previous order-1 letters), interpolated with the model one order lower."""
    contexts = LETTERS ** (order - 1)
    probs = [0.0] * (contexts * LETTERS)
    for context in range(contexts):
        row = counts[context * LETTERS:(context + 1) * LETTERS]
        total = sum(row)
        types = sum(1 for c in row if c)
        lower_row = lower(context)
        for letter in range(LETTERS):
            if total:
                p = (row[letter] + types * lower_row[letter]) / (total + types)
            else:
                p = lower_row[letter]
            probs[context * LETTERS + letter] = p
    return probs


def build_model(documents):
    counts = {n: [0] * (LETTERS ** n) for n in range(1, 5)}
    for document in documents:
        codes = [ord(c) - 65 for c in document if c != " "]
        for n in range(1, 5):
            table = counts[n]
            index = 0
            mask = LETTERS ** n
            for i, code in enumerate(codes):
                index = (index * LETTERS + code) % mask
                if i >= n - 1:
                    table[index] += 1
    total = sum(counts[1])
    # Add-half on the letters, so no letter has probability zero.
    unigram = [(c + 0.5) / (total + 13) for c in counts[1]]
    models = {1: unigram}
    for order in range(2, 5):
        below = models[order - 1]
        models[order] = witten_bell(
            counts[order], order,
            lambda context, below=below, order=order: below[
                (context % LETTERS ** (order - 2)) * LETTERS:
                (context % LETTERS ** (order - 2)) * LETTERS + LETTERS])
    return counts[1], models


def cost_bytes(probs):
    return bytes(min(255, max(0, round(-math.log(p) * SCALE))) for p in probs)


def write_model(path, letter_counts, models):
    with open(path, "wb") as out:
        out.write(MAGIC)
        out.write(struct.pack("<26Q", *letter_counts))
        for order in range(1, 5):
            out.write(cost_bytes(models[order]))


WORD_TABLE_LEAST = 2  # words seen fewer times are left out (names, typing errors)


def word_costs(documents):
    """-ln P of each word seen at least WORD_TABLE_LEAST times, in sixteenths of
    a nat, P its share of all the words of the documents; the most common first."""
    counts = {}
    for document in documents:
        for word in document.split():
            counts[word] = counts.get(word, 0) + 1
    total = sum(counts.values())
    kept = sorted((w for w, n in counts.items() if n >= WORD_TABLE_LEAST),
                  key=lambda w: (-counts[w], w))
    return [(w, min(255, round(-math.log(counts[w] / total) * SCALE))) for w in kept]


def write_words(path, costs):
    with open(path, "w", encoding="ascii") as out:
        for word, cost in costs:
            out.write(f"{word} {cost}\n")


def write_fold(path):
    with open(path, "w", encoding="ascii") as out:
        out.write("# Code points (hex) that yield a letter, and the letter; all others yield none.\n")
        for cp in sorted(ord(c) for c in FOLD):
            out.write(f"{cp:04X} {FOLD[chr(cp)]}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--text", nargs=2, metavar=("LANG", "PART"),
                        help="print the folded letters of LANG (hu|en), PART training|held-out")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--dev", action="store_true",
                        help="build the models from dev-training only (for tuning on dev)")
    args = parser.parse_args()
    if args.text:
        language, part = args.text
        if language not in DOCUMENTS or part not in ("training", "held-out", "dev", "dev-training"):
            parser.error("--text takes hu|en and training|held-out|dev|dev-training")
        for document in split_documents(language, part):
            sys.stdout.write(document.replace(" ", "") + "\n")
        return
    for language in ("hu", "en"):
        documents = list(split_documents(language, "dev-training" if args.dev else "training"))
        letters, models = build_model(documents)
        write_model(os.path.join(args.out, f"{language}.model"), letters, models)
        write_words(os.path.join(args.out, f"{language}.words"), word_costs(documents))
        print(f"{language}: {sum(letters)} training letters", file=sys.stderr)
    write_fold(os.path.join(args.out, "fold.txt"))


if __name__ == "__main__":
    main()

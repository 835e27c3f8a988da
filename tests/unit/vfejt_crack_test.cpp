/*
 * Encrypts known plaintexts, gives the ciphertext to crackCiphertext and checks that the key, the
 * language and the letters come back. Letters travel as numbers 0 to 25: lettersOf makes them,
 * encrypt runs them through a substitution table, and textOf turns them back into text for
 * comparing. A search needs the table's inverted columns and takes an optional word list, both
 * handed to the request by address, so they have to outlive the call. Further tests cover the
 * parts around the search: block storage, costs in words, word lists, repeatable seeds and
 * warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "cipher/classic_tables.hpp"
#include "vfejt/ciphertext_letters.hpp"
#include "vfejt/column_inverse.hpp"
#include "vfejt/crack_report.hpp"
#include "vfejt/crack_search.hpp"
#include "vfejt/key_letters.hpp"
#include "vfejt/word_keys.hpp"
#include "vfejt/word_model.hpp"

namespace vfejt {
namespace {

using Letters = std::vector<std::uint8_t>;

// Takes the capitals that keyLetters yields down to 0 to 25, so B becomes 1. Accents are folded on
// the way: "körte" gives the letters of KORTE.
Letters lettersOf(std::string_view utf8) {
    Letters letters = keyLetters(utf8);
    for (std::uint8_t& letter : letters) {
        letter = static_cast<std::uint8_t>(letter - 'A');
    }
    return letters;
}

std::string textOf(const Letters& letters) {
    std::string text;
    for (std::uint8_t letter : letters) {
        text += static_cast<char>('A' + letter);
    }
    return text;
}

// The plaintext letter picks the row and the key letter the column. With the tabula recta, H (7)
// under T (19) is 26 mod 26 = 0, an A. The key repeats by i % key.size(), so it must not be empty.
Letters encrypt(const Letters& plain, const Letters& key,
                const vigenere::SubstitutionTable& table) {
    Letters cipher;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        cipher.push_back(static_cast<std::uint8_t>(
            vigenere::cellAtIndex(table, plain[i], key[i % key.size()]) - 'A'));
    }
    return cipher;
}

// Columns shuffled by a fixed generator of its own, the same on every platform.
vigenere::SubstitutionTable shuffledTable() {
    vigenere::SubstitutionTable table;
    std::uint32_t state = 12345;
    // state runs on from one column to the next, so the columns get different shuffles. Each stays
    // a permutation of the 26 letters, without which a column could not be inverted.
    for (int key = 0; key < 26; ++key) {
        std::array<int, 26> column;
        for (int i = 0; i < 26; ++i) {
            column[static_cast<std::size_t>(i)] = i;
        }
        // A Fisher-Yates shuffle: position i swaps with one of 0 to i, so the first step draws
        // from 26 places and the last from two.
        for (int i = 25; i > 0; --i) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The shift by 8
            // below drops the lowest bits, which repeat after short periods in such a generator.
            state = state * 1664525u + 1013904223u;
            std::swap(column[static_cast<std::size_t>(i)],
                      column[(state >> 8) % static_cast<std::uint32_t>(i + 1)]);
        }
        for (int plain = 0; plain < 26; ++plain) {
            table.cells[vigenere::cellIndexOf(plain, key)] =
                static_cast<std::uint8_t>('A' + column[static_cast<std::size_t>(plain)]);
        }
    }
    return table;
}

constexpr std::string_view ShortHungarian =  // 71 letters
    "A kertben a fák alatt a gyerekek labdáztak, a nagymama pedig almás süteményt sütött.";
constexpr std::string_view LongEnglish =  // 301 letters
    "The old lighthouse keeper climbed the narrow stairs every evening to light the lamp. "
    "Ships passing the rocky coast trusted that small steady flame, and for forty years it "
    "never failed them. When the storms came he stayed awake all night, listening to the "
    "waves and watching the horizon for any sign of a vessel in trouble, and writing "
    "down the weather in his book.";
constexpr std::string_view MiddleHungarian =  // 109 letters
    "Reggel korán indultunk a hegyekbe, mert délutánra esőt jósoltak. Az erdei ösvényen "
    "sok gombát találtunk, és a forrásnál megpihentünk egy kicsit.";
constexpr std::string_view MiddleEnglish =  // 116 letters
    "Every morning the baker opened his shop before sunrise, and the smell of fresh bread "
    "filled the quiet street long before the first customers arrived.";

// One ciphertext to crack. name becomes part of the test's name, so it has to be unique and made
// of letters and digits. The views point at string literals; the table is held by value.
struct Known {
    const char* name;
    std::string_view plaintext;
    std::string_view key;
    vigenere::SubstitutionTable table;
    Language language;
};

class CrackKnown : public ::testing::TestWithParam<Known> {};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const Known& known, std::ostream* out) { *out << known.name; }

// Cracked exactly: the key (as its shortest period), the language and every letter.
TEST_P(CrackKnown, FindsTheKeyAndThePlaintext) {
    const Known& known = GetParam();
    Letters plain = lettersOf(known.plaintext);
    Letters key = lettersOf(known.key);
    Letters cipher = encrypt(plain, key, known.table);
    std::optional<ColumnInverse> columns = invertColumns(known.table);
    // ASSERT, because columns is dereferenced below.
    ASSERT_TRUE(columns);
    CrackRequest request;
    request.ciphertext = cipher;
    request.columns = &*columns;
    std::vector<KeyCandidate> found = crackCiphertext(request);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(textOf(found[0].key), textOf(key));
    EXPECT_EQ(found[0].language, known.language);
    EXPECT_EQ(textOf(decryptLetters(cipher, found[0].key, *columns)), textOf(plain));
    // No warning is due: the samples are well above 8 letters per key letter. The tightest is 109
    // letters for the 8 of JYWQOCDF, where 64 would do.
    EXPECT_EQ(warningFor(cipher.size(), found), "");
    EXPECT_EQ(found.size(), request.candidates);
    // Scores fall or stay level down the list, a higher one being better, and the winner's key
    // does not come back as a runner-up.
    for (std::size_t i = 1; i < found.size(); ++i) {
        EXPECT_LE(found[i].score, found[i - 1].score);
        EXPECT_NE(found[i].key, found[0].key);
    }
}

// Three classic tables and a shuffled one. The shuffled columns are not shifts of the alphabet, so
// a search that counted on shifts would fail there.
INSTANTIATE_TEST_SUITE_P(Ciphertexts, CrackKnown,
                         ::testing::Values(Known{"ShortHungarianRecta", ShortHungarian, "QZKBW",
                                                 vigenere::rectaTable(), Language::Hungarian},
                                           Known{"LongEnglishRecta", LongEnglish, "XQZVBNRTKLPM",
                                                 vigenere::rectaTable(), Language::English},
                                           Known{"EnglishBeaufort", MiddleEnglish, "PKWTZJ",
                                                 vigenere::beaufortTable(), Language::English},
                                           Known{"HungarianVariantBeaufort", MiddleHungarian,
                                                 "MUVXRT", vigenere::variantBeaufortTable(),
                                                 Language::Hungarian},
                                           Known{"HungarianShuffledTable", MiddleHungarian,
                                                 "JYWQOCDF", shuffledTable(), Language::Hungarian}),
                         [](const auto& param) { return std::string(param.param.name); });

// A word key on a text far too short for a random key of its length: the
// word list finds it, and says so.
TEST(Crack, WordKeyOnAShortText) {
    // The flags after the slash must be cut off: "titok/ab" has to give the key TITOK, not
    // TITOKAB.
    std::istringstream list("5\nalma/12\nkörte\ntitok/ab\nkutya\nmacska\nvirág\nablak\n");
    WordKeys words;
    addWordKeys(words, list);
    Letters plain = lettersOf("Holnap délben találkozunk a hídnál.");  // 28 letters
    Letters key = lettersOf("titok");
    Letters cipher = encrypt(plain, key, vigenere::rectaTable());
    ColumnInverse columns = *invertColumns(vigenere::rectaTable());
    CrackRequest request;
    request.ciphertext = cipher;
    request.columns = &columns;
    request.words = &words;
    std::vector<KeyCandidate> found = crackCiphertext(request);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(textOf(found[0].key), "TITOK");
    EXPECT_TRUE(found[0].fromWordList);
    EXPECT_EQ(textOf(decryptLetters(cipher, found[0].key, columns)), textOf(plain));
    // Without the list the same text is too short for a sure answer at that length.
    request.words = nullptr;
    std::vector<KeyCandidate> unaided = crackCiphertext(request);
    ASSERT_FALSE(unaided.empty());
    // Which key wins without the list is left open, so the check depends on its length. For 28
    // letters, 3 * 8 = 24 asks for nothing, while 4 * 8 = 32 and beyond requires a warning.
    if (textOf(unaided[0].key).size() * 8 > cipher.size()) {
        EXPECT_NE(warningFor(cipher.size(), unaided), "");
    }
}

// --max-length bounds the word keys too: a word longer than it is never
// tried, though the list holds the very key; at the key's own length the
// same list finds it.
TEST(Crack, WordKeysNoLongerThanTheLongestKeySearched) {
    struct Case {
        std::string_view key;
        int maxLength;
        bool found;
    };
    for (Case c : {Case{"lighthouse", 4, false}, Case{"lighthouse", 10, true},
                   Case{"qwert", 3, false}, Case{"qwert", 5, true}}) {
        // "quart" is as long as "qwert" and shares three of its letters, so length alone does not
        // pick the right word.
        std::istringstream list("lighthouse\nquart\nqwert\nkeeper\n");
        WordKeys words;
        addWordKeys(words, list);
        Letters plain = lettersOf(LongEnglish);
        // Cuts the 301 letters to 70, fewer than the 80 that the ten letters of "lighthouse" call
        // for at 8 per key letter, so the word list matters.
        plain.resize(70);
        Letters cipher = encrypt(plain, lettersOf(c.key), vigenere::rectaTable());
        ColumnInverse columns = *invertColumns(vigenere::rectaTable());
        CrackRequest request;
        request.ciphertext = cipher;
        request.columns = &columns;
        request.words = &words;
        request.maxLength = c.maxLength;
        std::vector<KeyCandidate> found = crackCiphertext(request);
        ASSERT_FALSE(found.empty());
        // Compares two truths: whether the top key is the real one, and whether it should be. With
        // the limit below the key's length some other key must come first.
        EXPECT_EQ(textOf(found[0].key) == textOf(lettersOf(c.key)), c.found)
            << c.key << " up to " << c.maxLength << ": " << textOf(found[0].key);
        // The limit holds for the runners-up as well as the winner.
        for (const KeyCandidate& candidate : found) {
            EXPECT_LE(candidate.key.size(), static_cast<std::size_t>(c.maxLength))
                << c.key << " up to " << c.maxLength << ": " << textOf(candidate.key);
        }
    }
}

// A ciphertext kept in blocks reads back letter for letter across their
// edges, and its start lies side by side for the search.
TEST(Crack, CiphertextLettersReadBackAcrossBlocks) {
    constexpr std::size_t Block = CiphertextLetters::BlockSize;
    // Empty, a single letter, the length asked of first() below, both sides of a block's edge, and
    // a size that reaches into a fourth block.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2000}, Block - 1, Block,
                             Block + 1, 3 * Block + 5}) {
        CiphertextLetters letters;
        for (std::size_t i = 0; i < size; ++i) {
            // The i / Block term moves the pattern on by one more letter per block. Were the block
            // size a multiple of 26, i * 7 alone would repeat in every block, and a read from the
            // wrong block would pass.
            letters.push_back(static_cast<std::uint8_t>((i * 7 + i / Block) % 26));
        }
        ASSERT_EQ(letters.size(), size);
        EXPECT_EQ(letters.empty(), size == 0);
        // Mismatches are counted, so a broken read gives one message instead of one per letter.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < size; ++i) {
            wrong += letters[i] != (i * 7 + i / Block) % 26;
        }
        EXPECT_EQ(wrong, 0u) << size;
        std::span<const std::uint8_t> start = letters.first(2000);
        // Asking for more than there is gives what there is: 1 letter for size 1, none for size 0.
        ASSERT_EQ(start.size(), std::min<std::size_t>(size, 2000)) << size;
        for (std::size_t i = 0; i < start.size(); ++i) {
            ASSERT_EQ(start[i], letters[i]) << size << " at " << i;
        }
    }
}

// A text read as words: known words at their costs, the letters between at
// their letter costs plus the charge; the cheapest split wins.
TEST(Crack, TextCostInWords) {
    std::string table = "THE 20\nCAT 30\nTHECAT 90\nCATALOGUE 40\n";
    WordModel words = WordModel::parse(table.data(), table.size());
    const LanguageModel& english = languageModel(Language::English);
    const long charge = 16;
    // The cost of the letters from `from` on, with those before them still serving as context: the
    // whole text's cost less that of its start, plus the charge for each letter counted.
    auto lettersCost = [&](std::string_view text, std::size_t from) {
        Letters letters = lettersOf(text);
        return textCost(letters, english) - textCost(std::span(letters).first(from), english) +
               charge * static_cast<long>(letters.size() - from);
    };
    // For QXTHE the difference of the two lettersCost calls leaves Q and X with their two charges,
    // 32, and THE adds 20. CATALOG pays 30 for CAT and reads A, L, O, G as letters.
    struct Case {
        std::string_view text;
        long cost;
    } cases[] = {
        {"THECAT", 20 + 30},                                 // two words beat the one dearer word
        {"THECATQX", 20 + 30 + lettersCost("THECATQX", 6)},  // letters after the words
        {"CATALOG", 30 + lettersCost("CATALOG", 3)},         // CATALOG only begins a word
        {"QXTHE", lettersCost("QXTHE", 0) - lettersCost("QXTHE", 2) + 20},
    };
    for (const Case& c : cases) {
        Letters letters = lettersOf(c.text);
        // Reading the whole text as letters is also a split, so the expected cost is the lower of
        // the two. For THECAT the charges alone come to 6 * 16 = 96, against 50 in words.
        long expected = std::min(c.cost, lettersCost(c.text, 0));
        EXPECT_EQ(textCostInWords(letters, english, words, charge), expected) << c.text;
    }
    // The shipped tables know the commonest words, and no word begins with QX.
    for (Language language : AllLanguages) {
        const WordModel& shipped = wordModel(language);
        for (std::string_view common : {language == Language::English ? "THE" : "AZ"}) {
            // The walk carries the position from letter to letter, so a new word starts with a new
            // walk. The step kept at the end is the one for the last letter.
            WordModel::Walk walk;
            WordModel::Step step{};
            for (std::uint8_t letter : lettersOf(common)) {
                step = shipped.next(walk, letter);
            }
            // Where a probability is exp(-CostUnit * cost), a cost of 5 / CostUnit stands for
            // e^-5, about 0.7%; the word has to be more frequent than that.
            EXPECT_TRUE(step.found && step.cost < 5 / CostUnit) << common;
        }
        WordModel::Walk walk;
        shipped.next(walk, 'Q' - 'A');
        EXPECT_FALSE(shipped.next(walk, 'X' - 'A').found);
    }
}

// Word lists: hunspell's count line and affix flags, accents folded as in a
// key, short words left out, each key once.
TEST(Crack, WordListsAreFoldedLikeKeys) {
    std::istringstream list("7\nőszi/AB\nŐSZI\nab\nÁrvíz\tnoun\nx-ray\n\nfűz\n");
    WordKeys words;
    addWordKeys(words, list);
    // OSZI, ARVIZ, XRAY and FUZ. The second spelling of OSZI folds to the same key, "ab" is too
    // short, the tab ends ARVIZ, and the hyphen and the empty line add nothing.
    EXPECT_EQ(words.size(), 4u);
    auto keysOf = [&](std::size_t length) {
        // ofLength gives the keys of one length end to end with no separator, so OSZIXRAY below is
        // two keys of four letters.
        auto letters = words.ofLength(length);
        return textOf({letters.begin(), letters.end()});
    };
    EXPECT_EQ(keysOf(3), "FUZ");
    EXPECT_EQ(keysOf(4), "OSZIXRAY");
    EXPECT_EQ(keysOf(5), "ARVIZ");
    EXPECT_TRUE(words.contains(lettersOf("oszi")));
    // The start of a key is not itself a key.
    EXPECT_FALSE(words.contains(lettersOf("osz")));
    // A plain list's first line is a word, even a number-free one.
    std::istringstream plainList("apple\nbanana\n");
    WordKeys english;
    addWordKeys(english, plainList);
    EXPECT_EQ(english.size(), 2u);
}

// The same request gives the same answer, candidates and all; another seed
// still finds a clear key.
TEST(Crack, SeedMakesTheSearchRepeatable) {
    Letters plain = lettersOf(MiddleEnglish);
    Letters cipher = encrypt(plain, lettersOf("QWXZKVBN"), vigenere::rectaTable());
    ColumnInverse columns = *invertColumns(vigenere::rectaTable());
    CrackRequest request;
    request.ciphertext = cipher;
    request.columns = &columns;
    request.seed = 77;
    auto keysOf = [](const std::vector<KeyCandidate>& found) {
        std::vector<std::string> keys;
        for (const KeyCandidate& candidate : found) {
            // The score is joined to the key, so the comparison below covers scores and order as
            // well as keys.
            keys.push_back(textOf(candidate.key) + std::to_string(candidate.score));
        }
        return keys;
    };
    std::vector<std::string> first = keysOf(crackCiphertext(request));
    EXPECT_EQ(keysOf(crackCiphertext(request)), first);
    request.seed = 78;
    // Keeps the 8 letters of the key and cuts off the score joined to it.
    EXPECT_EQ(keysOf(crackCiphertext(request)).front().substr(0, 8), "QWXZKVBN");
}

// Too short near and below the unicity distance; a runner-up close behind.
TEST(Crack, WarningsOnUncertainAnswers) {
    // far trails best by 50 and 30 in its two figures, near by only 20 and 1, which makes near the
    // close runner-up.
    KeyCandidate best{{1, 2, 3, 4, 5}, Language::Hungarian, -100, -130, false};
    KeyCandidate far{{7, 8}, Language::English, -150, -160, false};
    KeyCandidate near{{7, 9}, Language::English, -120, -131, false};
    // Five key letters at 8 each need 40: 39 is too short, and 40 just enough.
    EXPECT_NE(warningFor(39, {best, far}).find("too short"), std::string::npos);
    EXPECT_EQ(warningFor(40, {best, far}), "");
    EXPECT_NE(warningFor(40, {best, near}).find("runner-up"), std::string::npos);
    // A key from the word list is let off the length rule: 20 letters pass here, where the same
    // key unaided would need 40.
    best.fromWordList = true;
    EXPECT_EQ(warningFor(20, {best, far}), "");
    EXPECT_EQ(warningFor(0, {}), "no letters");
    KeyCandidate single{{4}, Language::English, -7, -9, false};
    // Pins the full wording, with the singular "1 letter" in both places and the need worked out
    // as 1 * 8.
    EXPECT_EQ(warningFor(1, {single}),
              "too short for a sure answer: 1 letter for a key of 1 letter (about 8 are "
              "needed); a runner-up may be the key");
}

}  // namespace
}  // namespace vfejt

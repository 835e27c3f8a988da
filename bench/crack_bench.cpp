// Success rates and speed of the solver beside two references, on ciphertexts
// made from held-out text with random keys:
//   anchor    quadgram hill climbing over every key length 1..20 from random
//             restarts, with a penalty per key letter (common public practice);
//   classroom the key length from the columns' index of coincidence, then
//             chi-squared per column against the language's letter frequencies.
//
//   crack_bench --hu FILE --en FILE [--per-cell K] [--seed S] [--threads T]
//               [--words FILE...] [--timing-samples N] [--max-n N] [--no-anchors]
//               [--penalty NATS] [--word-penalty NATS] [--perturbed-seeds N] [--perturbations N]
//               [--intensified-lengths N] [--intensified N] [--rescored-in-words N]
//               [--climbed-in-words N] [--letters-tried-in-words N] [--unknown-charge NATS]
//               [--climbed-below LETTERS_PER_KEY_LETTER] [--failures FILE] --out FILE.json
//
// --failures writes one line per ciphertext ours failed on: the cell, the
// plaintext, what came out, the keys and their scores (to look at, not counted).
//
// FILE holds folded letters, one document a line (data/language/make_models.py
// --text LANG held-out). A ciphertext is solved when at least 95 % of the
// plaintext letters come out right.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cipher/classic_tables.hpp"
#include "vfejt/column_inverse.hpp"
#include "vfejt/crack_search.hpp"
#include "vfejt/language_model.hpp"
#include "vfejt/word_keys.hpp"

using namespace vfejt;
using Letters = std::vector<std::uint8_t>;

namespace {

// Joins all documents into one run of letters 0..25. Line ends and anything outside A to Z are
// dropped without leaving a gap, so a sample drawn later may run from one document into the next.
// A file that does not open ends the program with code 2.
Letters readLetters(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "crack_bench: cannot read " << path << "\n";
        std::exit(2);
    }
    Letters letters;
    std::string line;
    while (std::getline(in, line)) {
        for (char c : line) {
            if (c >= 'A' && c <= 'Z') {
                letters.push_back(static_cast<std::uint8_t>(c - 'A'));
            }
        }
    }
    return letters;
}

// Gives each key its own random permutation of the alphabet. Because no letter repeats within a
// key's column, the column can be inverted and decryption is unique. The same seed gives the same
// table, which main relies on when it builds the table twice.
vigenere::SubstitutionTable shuffledTable(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    vigenere::SubstitutionTable table;
    for (int key = 0; key < AlphabetSize; ++key) {
        std::array<int, AlphabetSize> column;
        std::iota(column.begin(), column.end(), 0);
        std::shuffle(column.begin(), column.end(), random);
        for (int plain = 0; plain < AlphabetSize; ++plain) {
            table.cells[vigenere::cellIndexOf(plain, key)] =
                static_cast<std::uint8_t>('A' + column[static_cast<std::size_t>(plain)]);
        }
    }
    return table;
}

// Letters go in and come out as 0..25, while the table's cells hold characters, hence the
// subtraction of 'A'. The key repeats along the text and must not be empty, since its size is the
// divisor of the remainder.
Letters encrypt(const Letters& plain, const Letters& key,
                const vigenere::SubstitutionTable& table) {
    Letters cipher(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        cipher[i] = static_cast<std::uint8_t>(
            vigenere::cellAtIndex(table, plain[i], key[i % key.size()]) - 'A');
    }
    return cipher;
}

// The 95 % test is done in whole numbers, right/size >= 19/20, so no rounding enters. For 126
// letters, 19 * 126 = 2394, so 120 right letters pass (2400) and 119 do not (2380). Texts of
// different lengths never count as solved.
bool solved(const Letters& plain, const Letters& found) {
    std::size_t right = 0;
    for (std::size_t i = 0; i < plain.size() && i < found.size(); ++i) {
        right += plain[i] == found[i];
    }
    return found.size() == plain.size() && 20 * right >= 19 * plain.size();
}

// ---- the anchor -----------------------------------------------------------

// Joint quadgram log-probabilities, the usual fitness of public solvers.
std::vector<float> jointQuadgrams(const LanguageModel& model) {
    std::vector<float> joint(26 * 26 * 26 * 26);
    for (std::size_t q = 0; q < joint.size(); ++q) {
        // Undoes the index q = ((a * 26 + b) * 26 + c) * 26 + d. For the letters 0, 1, 2, 3, q is
        // 731: a = 0, b = 731 / 676 % 26 = 1, c = 28 % 26 = 2. The last letter is not needed
        // alone, as quadgramCost takes q itself.
        std::size_t a = q / 17576, b = q / 676 % 26, c = q / 26 % 26;
        // The four costs add up letter by letter to the cost of the whole quadgram. CostUnit
        // scales the sum to a logarithm and the minus sign turns it round, so that a higher
        // fitness is better.
        joint[q] = -static_cast<float>(
            CostUnit * (model.unigramCost[a] + model.bigramCost[a * 26 + b] +
                        model.trigramCost[(a * 26 + b) * 26 + c] + model.quadgramCost[q]));
    }
    return joint;
}

// Sums one table entry for each window of four letters, so n letters give n - 3 terms. A text of
// fewer than four letters scores 0 whatever it says.
double fitness(const Letters& plain, const std::vector<float>& joint) {
    double sum = 0;
    for (std::size_t i = 3; i < plain.size(); ++i) {
        sum += joint[((std::size_t{plain[i - 3]} * 26 + plain[i - 2]) * 26 + plain[i - 1]) * 26 +
                     plain[i]];
    }
    return sum;
}

// For each key length, climbs from 11 random keys by changing one letter at a time, and keeps the
// best end point over all lengths after the penalty. Each trial decrypts and scores the whole text
// again, which is what makes this reference slow. An empty ciphertext returns the one-letter key
// 0.
Letters anchorCrack(const Letters& cipher, const ColumnInverse& columns,
                    const std::vector<float>& joint, std::mt19937_64& random) {
    const int restarts = 11;
    // About 6.52 per key letter. A key of 5 written twice as a key of 10 decrypts to the same text
    // and has the same fitness; the penalty puts the longer one about 32.6 lower, so the short
    // form wins.
    const double penalty = 2 * std::log(26.0);
    Letters bestKey{0};
    double bestScore = -1e300;
    for (std::size_t length = 1; length <= 20 && length <= cipher.size(); ++length) {
        for (int restart = 0; restart < restarts; ++restart) {
            Letters key(length);
            for (auto& k : key) {
                k = static_cast<std::uint8_t>(random() % 26);
            }
            double score = fitness(decryptLetters(cipher, key, columns), joint);
            // Sweeps over all positions until a full sweep changes nothing. Only a strictly higher
            // score is accepted, so no key can come back and the loop must end.
            for (bool improved = true; improved;) {
                improved = false;
                for (std::size_t p = 0; p < length; ++p) {
                    for (std::uint8_t k = 0; k < 26; ++k) {
                        // The letter to return to is read anew for each k, because an earlier k in
                        // this same loop may already have been accepted. After the loop, key[p]
                        // holds the best of the 26 letters with the other positions fixed.
                        std::uint8_t old = key[p];
                        key[p] = k;
                        double trial = fitness(decryptLetters(cipher, key, columns), joint);
                        if (trial > score) {
                            score = trial;
                            improved = improved || k != old;
                        } else {
                            key[p] = old;
                        }
                    }
                }
            }
            // The penalty is the same for every restart of one length, so it is left out of the
            // climb and matters only here, where different lengths meet.
            if (score - penalty * static_cast<double>(length) > bestScore) {
                bestScore = score - penalty * static_cast<double>(length);
                bestKey = key;
            }
        }
    }
    return bestKey;
}

// ---- the classroom method --------------------------------------------------

Letters classroomCrack(const Letters& cipher, const ColumnInverse& columns,
                       const LanguageModel& model) {
    // 0 means that no length has reached the threshold yet. The best mean is tracked beside it as
    // a fallback for short texts whose columns are too thin to reach it.
    std::size_t chosen = 0;
    double bestMean = -1;
    std::size_t bestLength = 1;
    for (std::size_t length = 1; length <= 20 && length <= cipher.size(); ++length) {
        double mean = 0;
        for (std::size_t p = 0; p < length; ++p) {
            std::array<double, 26> counts{};
            double n = 0;
            for (std::size_t i = p; i < cipher.size(); i += length, ++n) {
                ++counts[cipher[i]];
            }
            // The index of coincidence is the chance that two letters drawn from the column are
            // equal. Counts 2, 1, 1 give 2 * 1 / (4 * 3) = 0.167. A column with fewer than two
            // letters has no pair and adds 0, which also avoids a division by zero.
            double sum = 0;
            for (double c : counts) {
                sum += c * (c - 1);
            }
            mean += n > 1 ? sum / (n * (n - 1)) : 0;
        }
        mean /= static_cast<double>(length);
        // Evenly spread letters would give 1/26, about 0.038, and natural language lies well above
        // that. The first length to pass is kept, not the highest, because multiples of the true
        // length also split the text into columns with one key letter each.
        if (mean >= 0.06 && chosen == 0) {
            chosen = length;
        }
        if (mean > bestMean) {
            bestMean = mean;
            bestLength = length;
        }
    }
    std::size_t length = chosen ? chosen : bestLength;
    Letters key(length);
    // Each column is solved alone: all 26 key letters are tried, and the one whose decrypted
    // letter counts lie nearest to the language's frequencies is kept. Neighbouring letters play
    // no part, unlike in the anchor. On a tie the lower key letter stays.
    for (std::size_t p = 0; p < length; ++p) {
        double best = 1e300;
        for (std::uint8_t k = 0; k < 26; ++k) {
            std::array<double, 26> counts{};
            double n = 0;
            for (std::size_t i = p; i < cipher.size(); i += length, ++n) {
                ++counts[columns.plainOf[k][cipher[i]]];
            }
            double chi = 0;
            for (std::size_t letter = 0; letter < 26; ++letter) {
                // The expected count is also the divisor below, so every letter needs a frequency
                // above zero in the model, even the rare ones.
                double expected = n * model.letterFrequency[letter];
                chi += (counts[letter] - expected) * (counts[letter] - expected) / expected;
            }
            if (chi < best) {
                best = chi;
                key[p] = k;
            }
        }
    }
    return key;
}

// ---- the run --------------------------------------------------------------

struct Cell {
    std::string language, table;
    std::size_t length = 0, keyLength = 0;  // keyLength 0: a word key
    // Counts of samples, not rates. The worker that takes a cell is its only writer, so the
    // counters need no lock. The anchor and classroom counts stay 0 for word-key cells and under
    // --no-anchors, and searchMisses is counted for random keys only.
    int samples = 0, ours = 0, anchor = 0, classroom = 0, languageRight = 0, searchMisses = 0;
    std::vector<double> ourSeconds;
};

struct Options {
    std::string hu, en, out, failures;
    int perCell = 40, wordSamples = 200, timingSamples = 200;
    // hardware_concurrency may return 0 when the number is unknown; without the maximum no worker
    // would start and the cells would stay empty.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t seed = 2026;
    std::vector<std::string> wordFiles;
    SearchSettings settings;
    bool anchors = true;
    std::size_t maxN = 1000;  // cells of longer ciphertexts are left out
};

// Takes a run of consecutive letters from a random place. The corpus must be longer than the
// sample, because the difference of the two sizes is the divisor.
Letters sampleText(const Letters& corpus, std::size_t length, std::mt19937_64& random) {
    std::size_t start = random() % (corpus.size() - length);
    return Letters(corpus.begin() + static_cast<std::ptrdiff_t>(start),
                   corpus.begin() + static_cast<std::ptrdiff_t>(start + length));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Each option and what its value sets.
    using Setter = std::function<void(const std::string&)>;
    // A reference into options, so what the setters write here reaches every request through
    // options.settings.
    SearchSettings& search = options.settings;
    const std::map<std::string, Setter> setters{
        {"--hu", [&](const std::string& v) { options.hu = v; }},
        {"--en", [&](const std::string& v) { options.en = v; }},
        {"--out", [&](const std::string& v) { options.out = v; }},
        {"--failures", [&](const std::string& v) { options.failures = v; }},
        {"--per-cell", [&](const std::string& v) { options.perCell = std::stoi(v); }},
        {"--word-samples", [&](const std::string& v) { options.wordSamples = std::stoi(v); }},
        {"--timing-samples", [&](const std::string& v) { options.timingSamples = std::stoi(v); }},
        {"--threads",
         [&](const std::string& v) { options.threads = static_cast<unsigned>(std::stoul(v)); }},
        {"--seed", [&](const std::string& v) { options.seed = std::stoull(v); }},
        {"--words", [&](const std::string& v) { options.wordFiles.push_back(v); }},
        {"--max-n", [&](const std::string& v) { options.maxN = std::stoul(v); }},
        {"--penalty", [&](const std::string& v) { search.penaltyPerKeyLetter = std::stod(v); }},
        {"--word-penalty", [&](const std::string& v) { search.wordKeyPenalty = std::stod(v); }},
        {"--perturbed-seeds", [&](const std::string& v) { search.perturbedSeeds = std::stoi(v); }},
        {"--perturbations",
         [&](const std::string& v) { search.perturbationsPerLength = std::stoi(v); }},
        {"--intensified-lengths",
         [&](const std::string& v) { search.intensifiedLengths = std::stoi(v); }},
        {"--rescored-in-words",
         [&](const std::string& v) { search.rescoredInWords = std::stoul(v); }},
        {"--climbed-in-words",
         [&](const std::string& v) { search.climbedInWords = std::stoul(v); }},
        {"--letters-tried-in-words",
         [&](const std::string& v) { search.lettersTriedInWords = std::stoul(v); }},
        {"--climbed-below",
         [&](const std::string& v) { search.climbedBelowLettersPerKeyLetter = std::stoul(v); }},
        {"--unknown-charge",
         [&](const std::string& v) { search.unknownLetterCharge = std::stod(v); }},
        {"--intensified",
         [&](const std::string& v) { search.intensifiedPerturbations = std::stoi(v); }},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The one option without a value, so it is handled before the lookup, which always takes
        // the next argument as the value.
        if (arg == "--no-anchors") {
            options.anchors = false;
            continue;
        }
        auto setter = setters.find(arg);
        if (setter == setters.end() || i + 1 >= argc) {
            std::cerr << "crack_bench: " << arg
                      << (setter == setters.end() ? ": unknown" : ": needs a value") << "\n";
            return 2;
        }
        // Steps past the value, so the loop does not read it as an option. Giving --words again
        // adds another file, whereas other options keep their last value.
        setter->second(argv[++i]);
    }
    if (options.hu.empty() || options.en.empty()) {
        std::cerr << "crack_bench: --hu and --en are needed\n";
        return 2;
    }
    std::map<std::string, Letters> corpora{{"hu", readLetters(options.hu)},
                                           {"en", readLetters(options.en)}};
    WordKeys words;
    for (const std::string& file : options.wordFiles) {
        std::ifstream list(file);
        addWordKeys(words, list);
    }
    // The inverse tables decrypt, and the plain tables in cells below encrypt. Both shuffled
    // entries must come from the same seed, or no key would bring the plaintext back. The results
    // are dereferenced unchecked, which relies on every column being a permutation.
    std::map<std::string, ColumnInverse> tables{
        {"recta", *invertColumns(vigenere::rectaTable())},
        {"shuffled", *invertColumns(shuffledTable(options.seed))}};
    std::map<std::string, vigenere::SubstitutionTable> cells{
        {"recta", vigenere::rectaTable()}, {"shuffled", shuffledTable(options.seed)}};
    std::map<std::string, std::vector<float>> joints{
        {"hu", jointQuadgrams(languageModel(Language::Hungarian))},
        {"en", jointQuadgrams(languageModel(Language::English))}};

    // With the default limit this makes 2 languages * 2 tables * 7 key lengths * 7 text lengths =
    // 196 cells. Their order fixes each cell's index and with it its random generator, so
    // inserting a cell changes the samples of all those after it.
    std::vector<Cell> grid;
    for (const char* language : {"hu", "en"}) {
        for (const char* table : {"recta", "shuffled"}) {
            for (std::size_t keyLength : {2u, 3u, 5u, 7u, 10u, 15u, 20u}) {
                for (std::size_t length : {30u, 40u, 60u, 80u, 100u, 126u, 200u}) {
                    if (length > options.maxN) {
                        continue;
                    }
                    grid.push_back(Cell{language, table, length, keyLength, 0, 0, 0, 0, 0, 0, {}});
                }
            }
        }
    }
    if (!words.empty()) {
        for (const char* language : {"hu", "en"}) {
            for (std::size_t length : {20u, 30u, 40u, 60u, 126u}) {
                grid.push_back(Cell{language, "recta", length, 0, 0, 0, 0, 0, 0, 0, {}});
            }
        }
    }
    std::vector<Letters> wordKeys;
    for (std::size_t length = 4; length <= 12; ++length) {
        // The keys of one length lie end to end in a single run of letters, so stepping by the
        // length cuts them apart: for length 4 they start at 0, 4, 8 and so on.
        auto keys = words.ofLength(length);
        for (std::size_t at = 0; at < keys.size(); at += length) {
            wordKeys.emplace_back(keys.begin() + static_cast<std::ptrdiff_t>(at),
                                  keys.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
    }

    std::ofstream failures;
    if (!options.failures.empty()) {
        failures.open(options.failures);
    }
    // The workers share the one failures stream; the lock is held for a whole record so that
    // records do not mix.
    std::mutex failuresLock;
    auto text = [](const Letters& letters) {
        std::string s;
        for (std::uint8_t l : letters) {
            s += static_cast<char>('A' + l);
        }
        return s;
    };

    // Every sample is drawn from its own generator, so the figures do not depend on the threads.
    std::atomic<std::size_t> next{0};
    std::size_t total = grid.size();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < options.threads; ++t) {
        workers.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker, and a worker stops at
            // its first index past the end. The grid must not grow while workers run, since they
            // hold references into it.
            for (std::size_t index; (index = next++) < total;) {
                Cell& cell = grid[index];
                // One generator per cell, used by its samples in turn. The factor keeps the index
                // ranges of neighbouring seeds apart as long as the grid has fewer than 1000003
                // cells. The anchor draws from it too, so --no-anchors changes the later samples
                // of a cell.
                std::mt19937_64 random(options.seed * 1000003 + index);
                const Letters& corpus = corpora[cell.language];
                Language language = cell.language == "hu" ? Language::Hungarian : Language::English;
                // The word sample count is spread out: the default of 200 gives 50 samples for
                // each word-key cell.
                int samples = cell.keyLength == 0 ? options.wordSamples / 4 : options.perCell;
                for (int s = 0; s < samples; ++s) {
                    Letters plain = sampleText(corpus, cell.length, random);
                    Letters key(cell.keyLength);
                    if (cell.keyLength == 0) {
                        key = wordKeys[random() % wordKeys.size()];
                    }
                    // A word key passes through unchanged; only a key of fixed length is filled
                    // with random letters.
                    for (auto& k : key) {
                        k = cell.keyLength ? static_cast<std::uint8_t>(random() % 26) : k;
                    }
                    Letters cipher = encrypt(plain, key, cells[cell.table]);
                    const ColumnInverse& columns = tables[cell.table];
                    // No language is set in the request, so the solver has to find it, while the
                    // two references below are handed the right one. The seed comes from the
                    // cell's generator, which makes a repeated run search in the same way.
                    CrackRequest request;
                    request.ciphertext = cipher;
                    request.columns = &columns;
                    request.seed = random();
                    request.words = words.empty() ? nullptr : &words;
                    request.settings = options.settings;
                    // Only the solver's own call is timed. Other workers may be running at the
                    // same moment, so the one-core figures come from the separate timing loop
                    // further down.
                    auto started = std::chrono::steady_clock::now();
                    std::vector<KeyCandidate> found = crackCiphertext(request);
                    cell.ourSeconds.push_back(
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                            .count());
                    ++cell.samples;
                    // Only the first candidate counts; a right key further down the list is still
                    // a failure.
                    bool right = !found.empty() &&
                                 solved(plain, decryptLetters(cipher, found[0].key, columns));
                    cell.ours += right;
                    if (!right && !found.empty() && cell.keyLength != 0) {
                        // A miss of the search, not of the model: the true key scores higher.
                        long charge = std::lround(options.settings.unknownLetterCharge / CostUnit);
                        // Has to follow the solver's own scoring for a random key, text cost plus
                        // penalty per key letter, or the comparison with found[0].score means
                        // nothing. If the true key scores no higher, the model itself prefers the
                        // wrong text, and more searching would not help.
                        double trueScore = -CostUnit * static_cast<double>(textCostInWords(
                                                           plain, languageModel(language),
                                                           wordModel(language), charge)) -
                                           options.settings.penaltyPerKeyLetter *
                                               static_cast<double>(cell.keyLength);
                        cell.searchMisses += trueScore > found[0].score;
                        if (failures.is_open()) {
                            // The record holds the true plaintext, the text found, the true key,
                            // the key found, the language found, and then the score of the true
                            // key before that of the found one.
                            std::lock_guard<std::mutex> lock(failuresLock);
                            failures << cell.language << ' ' << cell.table << " N=" << cell.length
                                     << " L=" << cell.keyLength << ' ' << text(plain) << ' '
                                     << text(decryptLetters(cipher, found[0].key, columns)) << ' '
                                     << text(key) << ' ' << text(found[0].key) << ' '
                                     << languageModel(found[0].language).code << ' ' << trueScore
                                     << ' ' << found[0].score << '\n';
                        }
                    }
                    // Counted apart from the solution, so a wrong text in the right language still
                    // adds here.
                    cell.languageRight += !found.empty() && found[0].language == language;
                    if (options.anchors && cell.keyLength != 0) {
                        cell.anchor += solved(
                            plain,
                            decryptLetters(
                                cipher, anchorCrack(cipher, columns, joints[cell.language], random),
                                columns));
                        cell.classroom += solved(
                            plain,
                            decryptLetters(cipher,
                                           classroomCrack(cipher, columns, languageModel(language)),
                                           columns));
                    }
                }
            }
        });
    }
    // The join comes before the timing loop, so that no worker competes for the processor, and
    // before the report, which reads the cells without a lock.
    for (auto& worker : workers) {
        worker.join();
    }

    // One core, one ciphertext after another: 126 letters (a full line of the
    // program), a random key of 2 to 20 letters, the recta, the language found.
    struct Timing {
        std::string what;
        std::vector<double> seconds;
    };
    // The loop below goes by position: 0 runs with the word lists, 1 without them, 2 is the
    // anchor. A change of order here needs the same change there.
    std::vector<Timing> timings{
        {"ours, word lists", {}}, {"ours, no word lists", {}}, {"anchor", {}}};
    std::mt19937_64 timingRandom(options.seed + 7);
    for (int s = 0; s < options.timingSamples; ++s) {
        const Letters& corpus = corpora[s % 2 ? "en" : "hu"];
        Letters plain = sampleText(corpus, 126, timingRandom);
        // The remainder is 0 to 18, so the key has 2 to 20 letters.
        Letters key(2 + timingRandom() % 19);
        for (auto& k : key) {
            k = static_cast<std::uint8_t>(timingRandom() % 26);
        }
        Letters cipher = encrypt(plain, key, cells["recta"]);
        for (std::size_t t = 0; t < timings.size(); ++t) {
            if (t == 2 && (!options.anchors || s >= options.timingSamples / 5)) {
                continue;  // the anchor is slow: a fifth of the samples
            }
            if (t == 0 && words.empty()) {
                continue;
            }
            CrackRequest request;
            request.ciphertext = cipher;
            request.columns = &tables["recta"];
            request.settings = options.settings;
            request.words = t == 0 && !words.empty() ? &words : nullptr;
            auto started = std::chrono::steady_clock::now();
            if (t < 2) {
                crackCiphertext(request);
            } else {
                anchorCrack(cipher, tables["recta"], joints[s % 2 ? "en" : "hu"], timingRandom);
            }
            // Reached only by the methods that ran, so the lists differ in length: by default 200
            // samples for the solver and 40 for the anchor. The report therefore gives a sample
            // count for each.
            timings[t].seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    }

    std::ofstream out(options.out.empty() ? "/dev/stdout" : options.out);
    out << "{\"seed\": " << options.seed << ", \"per_cell\": " << options.perCell
        << ", \"word_keys\": " << words.size() << ", \"timing\": [";
    for (std::size_t t = 0; t < timings.size(); ++t) {
        std::vector<double> times = timings[t].seconds;
        // The percentiles are read by position from a sorted copy. For 200 samples the median is
        // element 100 and the 90th percentile element 180, counted from 0. Both positions stay
        // below the size, and an empty list reports 0.
        std::sort(times.begin(), times.end());
        out << (t ? ", " : "") << "{\"what\": \"" << timings[t].what
            << "\", \"samples\": " << times.size()
            << ", \"median_seconds\": " << (times.empty() ? 0 : times[times.size() / 2])
            << ", \"p90_seconds\": " << (times.empty() ? 0 : times[times.size() * 9 / 10]) << "}";
    }
    out << "], \"cells\": [\n";
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const Cell& c = grid[i];
        std::vector<double> times = c.ourSeconds;
        std::sort(times.begin(), times.end());
        // A key_length of 0 in the output marks a word-key cell, as in the grid.
        out << "  {\"language\": \"" << c.language << "\", \"table\": \"" << c.table
            << "\", \"n\": " << c.length << ", \"key_length\": " << c.keyLength
            << ", \"samples\": " << c.samples << ", \"ours\": " << c.ours
            << ", \"anchor\": " << c.anchor << ", \"classroom\": " << c.classroom
            << ", \"language_right\": " << c.languageRight
            << ", \"search_misses\": " << c.searchMisses
            << ", \"median_seconds\": " << (times.empty() ? 0 : times[times.size() / 2]) << "}"
            << (i + 1 < grid.size() ? ",\n" : "\n");
    }
    out << "]}\n";
    return 0;
}

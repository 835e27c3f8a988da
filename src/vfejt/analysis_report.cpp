/*
 * Writes a finished Analysis to an Output, either as sections of text with bar charts or as one
 * JSON object. The text side first works out how wide its numbers are, so that they line up and
 * the bars take what is left of the row. The JSON side prints its figures unpadded, with null
 * where one is missing. Little is computed here beyond percentages, widths, bar scales and the
 * mean chi-squared of a key. Pieces go out in call order, and some JSON helpers bring their own
 * leading comma, so their place in the sequence matters.
 */
#include "vfejt/analysis_report.hpp"

#include <algorithm>
#include <string_view>

#include "vfejt/bar_chart.hpp"

namespace vfejt {

namespace {

using vigenere::LetterCount;

// Repeats listed in the text report; the JSON object has more.
constexpr std::size_t ListedRepeats = 12;
// A longer list is cut without a mark in the array; "repeat_count" still gives the full number.
constexpr std::size_t JsonRepeats = 100;
// Bounds the distances of a repeat too, at one entry fewer.
constexpr std::size_t ListedPositions = 6;
// Narrow enough that a marked row of the key length chart fits 40 columns.
constexpr int NarrowestBar = 5;
// Longer repeats show their start and their length (the JSON object has all).
constexpr std::size_t ShownRepeatLetters = 20;

// Whatever is not Hungarian reads as English, so a further language needs its own case here.
std::string_view nameOf(Language language) {
    return language == Language::Hungarian ? "Hungarian" : "English";
}

// Counts decimal digits by dividing: 1234 goes to 123, 12 and 1, which gives 4. The count starts
// at 1, so 0 has one digit, as it is printed.
int digitsOf(std::uint64_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Right-aligns the number with blanks: 7 in a width of 3 gets two blanks before it. A number wider
// than `width` is printed whole and pushes the rest of its row to the right.
void putPadded(Output& out, std::uint64_t value, int width) {
    for (int pad = digitsOf(value); pad < width; ++pad) {
        put(out, " ");
    }
    putNumber(out, value);
}

// `taken` is what the row needs besides its bar, and one more column stays free at the right edge.
// With 80 columns and 19 taken the bar gets 60. With 40 columns and 36 taken only 3 would be left,
// so the bar gets NarrowestBar; `taken` must therefore match the pieces that the row really
// prints.
BarStyle styleFor(int columns, int taken, bool blocks) {
    return {blocks, std::max(NarrowestBar, columns - taken - 1)};
}

void putFrequencies(Output& out, const Analysis& analysis, int columns, bool blocks) {
    std::uint64_t most = *std::max_element(analysis.counts.begin(), analysis.counts.end());
    // The largest count sets the width for all 26 rows, so that the percentages and bars start in
    // the same column.
    int countWidth = digitsOf(most);
    // "  A  1234  12.34 % " then the bar
    BarStyle style = styleFor(columns, 2 + 1 + 2 + countWidth + 2 + 5 + 3, blocks);
    put(out, "\nLetter frequencies:\n");
    for (int letter = 0; letter < LetterCount; ++letter) {
        std::uint64_t count = analysis.counts[static_cast<std::size_t>(letter)];
        double share = analysis.letters == 0 ? 0
                                             : 100.0 * static_cast<double>(count) /
                                                   static_cast<double>(analysis.letters);
        put(out, "  ");
        putByte(out, static_cast<std::uint8_t>('A' + letter));
        put(out, "  ");
        putPadded(out, count, countWidth);
        // The extra blank stands in for the missing tens digit, so that 9.50 and 12.34 have their
        // decimal points in line.
        put(out, share < 10 ? "   " : "  ");
        putDecimal(out, share, 2);
        put(out, " % ");
        putBar(out, style, static_cast<double>(count), static_cast<double>(most));
        put(out, "\n");
    }
}

void putCoincidence(Output& out, const Analysis& analysis) {
    put(out, "\nIndex of coincidence: ");
    putDecimal(out, analysis.coincidence, 4);
    put(out, "\n  beside ");
    for (const LanguageFigures& figures : analysis.languages) {
        put(out, nameOf(figures.language));
        put(out, " text ");
        putDecimal(out, figures.coincidence, 4);
        // The separator can follow each language unconditionally, because the figure for random
        // letters comes after the last one.
        put(out, ", ");
    }
    put(out, "random letters ");
    putDecimal(out, RandomCoincidence, 4);
    put(out, "\n");
}

void putPeriods(Output& out, const Analysis& analysis, int columns, bool blocks) {
    // The scale is at least 0.08, so that uniformly low means do not look like long bars: 0.04 is
    // drawn as half of the scale. A mean above 0.08 raises the scale to itself. Dereferencing the
    // largest mean needs at least one key length in the vector.
    double scale = std::max(
        0.08, *std::max_element(analysis.meanByLength.begin(), analysis.meanByLength.end()));
    // "  20  0.0412 " then the bar, then the mark
    BarStyle style = styleFor(columns, 2 + 3 + 2 + 6 + 1 + 22, blocks);
    // The 22 columns kept above are for the mark after the bar; the longest fixed one, " <- likely
    // key length", takes 21.
    put(out, "\nMean index of coincidence of the columns, by key length (marked: ");
    putDecimal(out, StandoutCoincidence, 3);
    put(out, " or more):\n");
    for (std::size_t i = 0; i < analysis.meanByLength.size(); ++i) {
        int length = static_cast<int>(i) + 1;
        double mean = analysis.meanByLength[i];
        put(out, "  ");
        putPadded(out, static_cast<std::uint64_t>(length), 3);
        put(out, "  ");
        putDecimal(out, mean, 4);
        put(out, " ");
        putBar(out, style, mean, scale);
        // Each length at or over the threshold is marked, not just the likely one. With a likely
        // length of 5, a standout 5 is named as such, a standout 10 as a multiple of 5, and a
        // standout 7 gets the bare arrow. The test for a likely length above 0 must come before
        // the remainder, which would otherwise divide by zero.
        if (mean >= StandoutCoincidence) {
            int likely = analysis.likelyLength;
            if (length == likely) {
                put(out, blocks ? " \u25C0 likely key length" : " <- likely key length");
            } else if (likely > 0 && length % likely == 0) {
                put(out, blocks ? " \u25C0 a multiple of " : " <- a multiple of ");
                putNumber(out, static_cast<std::uint64_t>(likely));
            } else {
                put(out, blocks ? " \u25C0" : " <-");
            }
        }
        put(out, "\n");
    }
    put(out, "\nFriedman's estimate of the key length: ");
    for (std::size_t k = 0; k < analysis.languages.size(); ++k) {
        put(out, k > 0 ? ", " : "");
        double estimate = analysis.languages[k].friedman;
        // An estimate of 0 stands for no estimate, so it must not be printed as a length.
        if (estimate > 0) {
            putDecimal(out, estimate, 1);
        } else {
            put(out, "none");  // the text's index is not above that of random letters
        }
        put(out, " for ");
        put(out, nameOf(analysis.languages[k].language));
        put(out, " text");
    }
    put(out, "\n");
}

// Prints at most `most` values and shows by an ellipsis that some were left out: eight values with
// a limit of 6 give six numbers and ", ...". Exactly six values end without it.
void putList(Output& out, const std::vector<std::uint64_t>& values, std::size_t most) {
    for (std::size_t k = 0; k < values.size() && k < most; ++k) {
        put(out, k > 0 ? ", " : "");
        putNumber(out, values[k]);
    }
    if (values.size() > most) {
        put(out, ", ...");
    }
}

void putKasiski(Output& out, const Analysis& analysis, int columns, bool blocks) {
    const KasiskiFindings& kasiski = analysis.kasiski;
    put(out, "\nKasiski: ");
    putNumber(out, kasiski.repeats.size());
    put(out, kasiski.repeats.size() == 1 ? " sequence" : " sequences");
    put(out, " of 3 letters or more recur in ");
    // "The first" appears only when the examined start is shorter than the whole text, as the
    // gatherer keeps no more than KasiskiLetters letters of it.
    put(out, analysis.kasiskiLetters < analysis.letters ? "the first " : "the ");
    putNumber(out, analysis.kasiskiLetters);
    put(out, " letters");
    if (kasiski.repeats.empty()) {
        put(out, "\n");
        return;
    }
    put(out, kasiski.repeats.size() > ListedRepeats ? "; the longest:\n" : ":\n");
    for (std::size_t r = 0; r < kasiski.repeats.size() && r < ListedRepeats; ++r) {
        const Repeat& repeat = kasiski.repeats[r];
        put(out, "  ");
        // A repeat of 25 letters shows its first 20 and then the full length in brackets, which
        // keeps a long copied passage from flooding the report. One of exactly 20 letters is shown
        // whole.
        if (repeat.letters.size() > ShownRepeatLetters) {
            put(out, std::string_view(repeat.letters).substr(0, ShownRepeatLetters));
            put(out, blocks ? "\u2026 (" : "... (");
            putNumber(out, repeat.letters.size());
            put(out, " letters)");
        } else {
            put(out, repeat.letters);
        }
        put(out, "  at ");
        putList(out, repeat.positions, ListedPositions);
        put(out, repeat.distances.size() == 1 ? "; distance " : "; distances ");
        // Six positions in a row have five gaps between them, hence the limit that is one lower.
        putList(out, repeat.distances, ListedPositions - 1);
        if (!repeat.sharedFactors.empty()) {
            put(out, "; factors ");
            // Copied into the kind of vector that putList takes. With its own size as the limit,
            // the list is never cut.
            std::vector<std::uint64_t> factors(repeat.sharedFactors.begin(),
                                               repeat.sharedFactors.end());
            putList(out, factors, factors.size());
        }
        put(out, "\n");
    }
    if (kasiski.factorCounts.size() <= 2) {
        return;  // no factor from 2 up within the longest length
    }
    put(out, "\nHow many of the ");
    putNumber(out, kasiski.distanceCount);
    put(out,
        " distances between recurring letter triples each factor\n"
        "divides (chance: 1 in the factor):\n");
    // The scale starts at factor 2, as the rows do: 1 divides every distance and would dwarf the
    // other bars.
    std::uint64_t most = 0;
    for (std::size_t f = 2; f < kasiski.factorCounts.size(); ++f) {
        most = std::max(most, kasiski.factorCounts[f]);
    }
    int countWidth = digitsOf(most);
    // Of the columns taken, 16 are for the mark; " <- most shared" fills 15 of them. The width of
    // the counts comes from the largest one printed.
    BarStyle style = styleFor(columns, 2 + 3 + 2 + countWidth + 1 + 16, blocks);
    for (std::size_t f = 2; f < kasiski.factorCounts.size(); ++f) {
        put(out, "  ");
        putPadded(out, f, 3);
        put(out, "  ");
        putPadded(out, kasiski.factorCounts[f], countWidth);
        put(out, " ");
        putBar(out, style, static_cast<double>(kasiski.factorCounts[f]), static_cast<double>(most));
        if (static_cast<int>(f) == kasiski.mostSharedFactor) {
            put(out, blocks ? " \u25C0 most shared" : " <- most shared");
        }
        put(out, "\n");
    }
}

// Two cases end without a key. A table that cannot be decoded is explained to the reader, while an
// empty list of guesses leaves the section out altogether, heading included.
void putKeys(Output& out, const Analysis& analysis) {
    if (!analysis.decodable) {
        put(out,
            "\nNo key by chi-squared: a column of the table is not a permutation of A to Z.\n");
        return;
    }
    if (analysis.keys.empty()) {
        return;
    }
    put(out, "\nKey by the best chi-squared shift of each column, for the likeliest lengths:\n");
    for (const LengthGuess& guess : analysis.keys) {
        put(out, "  length ");
        putNumber(out, static_cast<std::uint64_t>(guess.length));
        put(out, ":");
        for (const KeyGuess& key : guess.byLanguage) {
            // The mean over the columns that have letters (a text of letters has one).
            double sum = 0;
            std::size_t known = 0;
            // A column without letters adds 0 to the sum and nothing to `known`, so it does not
            // pull the mean down: 12.0, none and 18.0 give 30.0 over 2, which is 15.0.
            for (std::optional<double> value : key.chiSquared) {
                sum += value.value_or(0);
                known += value.has_value();
            }
            // The first key is recognised by its address, which works only because the loop
            // variable is a reference into the vector; a copy would never match, and each key
            // would get "; ".
            put(out, &key == &guess.byLanguage.front() ? " " : "; ");
            put(out, nameOf(key.language));
            put(out, " ");
            put(out, key.key);
            put(out, " (chi-squared ");
            putDecimal(out, sum / static_cast<double>(known), 1);
            put(out, " a column)");
        }
        put(out, "\n");
    }
}

// Commas go before each value but the first, so an empty vector gives "[]", which is valid JSON.
void putJsonNumbers(Output& out, const std::vector<std::uint64_t>& values) {
    put(out, "[");
    for (std::size_t k = 0; k < values.size(); ++k) {
        put(out, k > 0 ? "," : "");
        putNumber(out, values[k]);
    }
    put(out, "]");
}

// The one place that sets the precision of decimals in the JSON object: six places, against one to
// four in the text report.
void putJsonDecimal(Output& out, double value) { putDecimal(out, value, 6); }

// A count, or null where there is none (0).
void putJsonCountOrNull(Output& out, int count) {
    if (count > 0) {
        putNumber(out, static_cast<std::uint64_t>(count));
    } else {
        put(out, "null");
    }
}

// The code goes between the quotes without escaping, so a model's code must hold no quote,
// backslash or control character.
void putJsonCode(Output& out, Language language) {
    put(out, "\"");
    put(out, languageModel(language).code);
    put(out, "\"");
}

// Starts with a comma, so it must follow another member of the open object. Positions, distances
// and factors are written in full here, unlike in the text report; only the number of repeats is
// limited.
void putJsonKasiski(Output& out, const Analysis& analysis) {
    const KasiskiFindings& kasiski = analysis.kasiski;
    put(out, ",\"kasiski\":{\"letters_examined\":");
    putNumber(out, analysis.kasiskiLetters);
    put(out, ",\"repeat_count\":");
    putNumber(out, kasiski.repeats.size());
    put(out, ",\"repeats\":[");
    for (std::size_t r = 0; r < kasiski.repeats.size() && r < JsonRepeats; ++r) {
        const Repeat& repeat = kasiski.repeats[r];
        put(out, r > 0 ? ",{\"letters\":\"" : "{\"letters\":\"");
        put(out, repeat.letters);
        put(out, "\",\"positions\":");
        putJsonNumbers(out, repeat.positions);
        put(out, ",\"distances\":");
        putJsonNumbers(out, repeat.distances);
        put(out, ",\"shared_factors\":");
        // The braces build a temporary vector from the range, which lives until the call returns.
        putJsonNumbers(out, {repeat.sharedFactors.begin(), repeat.sharedFactors.end()});
        put(out, "}");
    }
    put(out, "],\"distance_count\":");
    putNumber(out, kasiski.distanceCount);
    put(out, ",\"factor_counts\":{");
    // Begins at 2 like the chart, and the factor is quoted because JSON object keys must be
    // strings. With no factor from 2 up the object stays empty.
    for (std::size_t f = 2; f < kasiski.factorCounts.size(); ++f) {
        put(out, f > 2 ? ",\"" : "\"");
        putNumber(out, f);
        put(out, "\":");
        putNumber(out, kasiski.factorCounts[f]);
    }
    put(out, "},\"most_shared_factor\":");
    putJsonCountOrNull(out, kasiski.mostSharedFactor);
    put(out, "}");
}

// Like the Kasiski part, this starts with a comma and leaves the outer object open for the caller
// to close. "table_decodes" tells why "keys" may be empty: false means that the table rules a key
// out.
void putJsonKeys(Output& out, const Analysis& analysis) {
    put(out, ",\"table_decodes\":");
    put(out, analysis.decodable ? "true" : "false");
    put(out, ",\"keys\":[");
    for (std::size_t g = 0; g < analysis.keys.size(); ++g) {
        const LengthGuess& guess = analysis.keys[g];
        put(out, g > 0 ? ",{\"length\":" : "{\"length\":");
        putNumber(out, static_cast<std::uint64_t>(guess.length));
        put(out, ",\"by_language\":[");
        for (std::size_t k = 0; k < guess.byLanguage.size(); ++k) {
            const KeyGuess& key = guess.byLanguage[k];
            put(out, k > 0 ? ",{\"language\":" : "{\"language\":");
            putJsonCode(out, key.language);
            put(out, ",\"key\":\"");
            put(out, key.key);
            put(out, "\",\"chi_squared\":[");
            for (std::size_t c = 0; c < key.chiSquared.size(); ++c) {
                put(out, c > 0 ? "," : "");
                // The null keeps the array in step with the key: "K?Y" comes with a number, null
                // and a number, so that index c belongs to the key's letter c.
                if (key.chiSquared[c]) {
                    putJsonDecimal(out, *key.chiSquared[c]);
                } else {
                    put(out, "null");
                }
            }
            put(out, "]}");
        }
        put(out, "]}");
    }
    put(out, "]");
}

}  // namespace

// Without letters the report ends after the count, before any chart is scaled to a largest count
// of 0. The sections otherwise follow in a fixed order, each starting with its own blank line.
void putTextReport(Output& out, const Analysis& analysis, int columns, bool blocks) {
    put(out, "Letters: ");
    putNumber(out, analysis.letters);
    put(out, "\n");
    if (analysis.letters == 0) {
        return;
    }
    putFrequencies(out, analysis, columns, blocks);
    putCoincidence(out, analysis);
    putPeriods(out, analysis, columns, blocks);
    putKasiski(out, analysis, columns, blocks);
    putKeys(out, analysis);
}

// Unlike the text report, this has no early end: a text without letters still gives the whole
// object, so that a program reading it finds the same members each time.
void putJsonReport(Output& out, const Analysis& analysis) {
    put(out, "{\"letters\":");
    putNumber(out, analysis.letters);
    put(out, ",\"counts\":{");
    for (int letter = 0; letter < LetterCount; ++letter) {
        put(out, letter > 0 ? ",\"" : "\"");
        putByte(out, static_cast<std::uint8_t>('A' + letter));
        put(out, "\":");
        putNumber(out, analysis.counts[static_cast<std::size_t>(letter)]);
    }
    put(out, "},\"index_of_coincidence\":");
    putJsonDecimal(out, analysis.coincidence);
    put(out, ",\"languages\":[");
    for (std::size_t k = 0; k < analysis.languages.size(); ++k) {
        put(out, k > 0 ? ",{\"language\":" : "{\"language\":");
        putJsonCode(out, analysis.languages[k].language);
        put(out, ",\"index_of_coincidence\":");
        putJsonDecimal(out, analysis.languages[k].coincidence);
        put(out, ",\"friedman_key_length\":");
        // The same test as in the text report, with null in place of "none".
        if (analysis.languages[k].friedman > 0) {
            putJsonDecimal(out, analysis.languages[k].friedman);
        } else {
            put(out, "null");
        }
        put(out, "}");
    }
    put(out, "],\"random_index_of_coincidence\":");
    putJsonDecimal(out, RandomCoincidence);
    put(out, ",\"standout_index\":");
    putJsonDecimal(out, StandoutCoincidence);
    put(out, ",\"periods\":[");
    for (std::size_t i = 0; i < analysis.meanByLength.size(); ++i) {
        put(out, i > 0 ? ",{\"length\":" : "{\"length\":");
        putNumber(out, i + 1);
        put(out, ",\"mean_index_of_coincidence\":");
        putJsonDecimal(out, analysis.meanByLength[i]);
        // Uses the threshold that marks the rows of the text chart, so both reports single out the
        // same lengths.
        put(out, analysis.meanByLength[i] >= StandoutCoincidence ? ",\"standout\":true}"
                                                                 : ",\"standout\":false}");
    }
    put(out, "],\"likely_key_length\":");
    putJsonCountOrNull(out, analysis.likelyLength);
    putJsonKasiski(out, analysis);
    putJsonKeys(out, analysis);
    put(out, "}\n");
}

}  // namespace vfejt

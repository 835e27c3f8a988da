#include "vfejt/crack_report.hpp"

#include <cmath>

namespace vfejt {

namespace {

// Letters a key letter needs before a key not from the list is trusted.
constexpr std::size_t LettersPerKeyLetter = 8;
// Letters a word key needs: several times the unicity distance of a key from
// a list of some 100,000 words (17 bits at about 3 bits of redundancy a letter).
constexpr std::size_t LettersForWordKey = 16;
// A runner-up this close (in nats) is nearly as likely as the best: e^3 = 20 to 1.
constexpr double CloseScore = 3.0;

// "1 letter", "12 letters".
std::string lettersCounted(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " letter" : " letters");
}

void putLetters(Output& out, std::span<const std::uint8_t> letters) {
    for (std::uint8_t letter : letters) {
        putByte(out, static_cast<std::uint8_t>('A' + letter));
    }
}

// The plaintext of the result's ciphertext under a key, at most `most` letters.
void putPlaintext(Output& out, const CrackResult& result, const KeyCandidate& candidate,
                  std::size_t most = SIZE_MAX) {
    const auto& key = candidate.key;
    for (std::size_t i = 0; i < result.ciphertext.size() && i < most; ++i) {
        putByte(out, static_cast<std::uint8_t>(
                         'A' + result.columns->plainOf[key[i % key.size()]][result.ciphertext[i]]));
    }
    if (result.ciphertext.size() > most) {
        put(out, "…");
    }
}

std::string_view languageName(Language language) {
    return language == Language::Hungarian ? "Hungarian" : "English";
}

void putJsonFields(Output& out, const CrackResult& result, const KeyCandidate& candidate) {
    put(out, "\"key\": \"");
    putLetters(out, candidate.key);
    put(out, "\", \"language\": \"");
    put(out, languageModel(candidate.language).code);
    put(out, "\", \"plaintext\": \"");
    putPlaintext(out, result, candidate);
    put(out, "\", \"score\": ");
    putDecimal(out, candidate.score, 2);
    put(out, ", \"from_word_list\": ");
    put(out, candidate.fromWordList ? "true" : "false");
}

}  // namespace

std::string warningFor(std::size_t letters, const std::vector<KeyCandidate>& candidates) {
    if (candidates.empty()) {
        return "no letters";
    }
    const KeyCandidate& best = candidates.front();
    std::size_t needed =
        best.fromWordList ? LettersForWordKey : LettersPerKeyLetter * best.key.size();
    if (letters < needed) {
        return "too short for a sure answer: " + lettersCounted(letters) + " for a key of " +
               lettersCounted(best.key.size()) + " (about " + std::to_string(needed) +
               " are needed); a runner-up may be the key";
    }
    if (candidates.size() > 1 && best.score - candidates[1].score < CloseScore) {
        return "a runner-up is nearly as likely: the answer is uncertain";
    }
    return {};
}

void putJsonResult(Output& out, const CrackResult& result, std::optional<std::size_t> line) {
    put(out, "{");
    if (line) {
        put(out, "\"line\": ");
        putNumber(out, *line);
        put(out, ", ");
    }
    put(out, "\"letters\": ");
    putNumber(out, result.letters);
    if (result.candidates.empty()) {
        put(out,
            ", \"key\": \"\", \"language\": \"\", \"plaintext\": \"\", \"score\": null, "
            "\"candidates\": []");
    } else {
        put(out, ", ");
        putJsonFields(out, result, result.candidates.front());
        put(out, ", \"candidates\": [");
        for (std::size_t i = 1; i < result.candidates.size(); ++i) {
            put(out, i > 1 ? ", {" : "{");
            putJsonFields(out, result, result.candidates[i]);
            put(out, "}");
        }
        put(out, "]");
    }
    if (!result.warning.empty()) {
        put(out, ", \"warning\": \"");
        put(out, result.warning);
        put(out, "\"");
    }
    put(out, "}\n");
}

void putTextResult(Output& out, const CrackResult& result, std::optional<std::size_t> line) {
    if (line) {
        put(out, "line ");
        putNumber(out, *line);
        put(out, ": ");
    }
    put(out, lettersCounted(result.letters));
    put(out, "\n");
    if (result.candidates.empty()) {
        put(out, "  no letters: nothing to crack\n");
        return;
    }
    const KeyCandidate& best = result.candidates.front();
    put(out, "  key:       ");
    putLetters(out, best.key);
    put(out, best.fromWordList ? " (a word of the list)\n" : "\n");
    put(out, "  language:  ");
    put(out, languageName(best.language));
    put(out, "\n  plaintext: ");
    putPlaintext(out, result, best);
    put(out, "\n  score:     ");
    putDecimal(out, best.score, 2);
    put(out, " (log-likelihood less the key's cost, in nats)\n");
    if (!result.warning.empty()) {
        put(out, "  warning:   ");
        put(out, result.warning);
        put(out, "\n");
    }
    if (result.candidates.size() > 1) {
        put(out, "  runners-up:\n");
        for (std::size_t i = 1; i < result.candidates.size(); ++i) {
            const KeyCandidate& runnerUp = result.candidates[i];
            put(out, "    ");
            putDecimal(out, runnerUp.score, 2);
            put(out, "  ");
            put(out, languageModel(runnerUp.language).code);
            put(out, "  ");
            putLetters(out, runnerUp.key);
            put(out, "  ");
            putPlaintext(out, result, runnerUp, 60);
            put(out, "\n");
        }
    }
}

}  // namespace vfejt

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vfejt/ciphertext_letters.hpp"
#include "vfejt/column_inverse.hpp"
#include "vfejt/crack_search.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

// What crack says about one ciphertext.
struct CrackResult {
    std::size_t letters = 0;
    std::vector<KeyCandidate> candidates;  // best first; empty: no letters
    // The whole ciphertext (0..25) and its table: each candidate's plaintext
    // is decoded as it is written, so no text is kept twice.
    CiphertextLetters ciphertext;
    const ColumnInverse* columns = nullptr;
    std::string warning;  // empty: the answer can be trusted
};

// The warning for a best key found in `letters` letters: too short near and
// below the unicity distance (in practice below about eight letters a key
// letter for a key not from the list), or a runner-up nearly as likely.
std::string warningFor(std::size_t letters, const std::vector<KeyCandidate>& candidates);

// One JSON object on one line; `line` (from 1) is given with --lines.
void putJsonResult(Output& out, const CrackResult& result, std::optional<std::size_t> line);
// The same for people to read.
void putTextResult(Output& out, const CrackResult& result, std::optional<std::size_t> line);

}  // namespace vfejt

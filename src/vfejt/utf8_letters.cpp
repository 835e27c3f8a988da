#include "vfejt/utf8_letters.hpp"

#include "text/utf8_lead.hpp"

namespace vfejt {

namespace detail {

void noteMalformed(Utf8Letters& state, TextPosition where) {
    if (!state.malformed) {
        state.malformed = true;
        state.firstMalformed = where;
    }
}

bool startSequence(Utf8Letters& state, std::uint8_t lead) {
    vigenere::Utf8Lead promise = vigenere::utf8LeadOf(lead);
    if (promise.continuations == 0) {
        return false;
    }
    state.continuationsLeft = promise.continuations;
    state.nextLow = promise.firstLow;
    state.nextHigh = promise.firstHigh;
    state.codePoint = promise.bits;
    return true;
}

}  // namespace detail

void endText(Utf8Letters& state) {
    if (state.continuationsLeft > 0) {
        detail::noteMalformed(state, state.sequenceStart);
        state.continuationsLeft = 0;
    }
}

}  // namespace vfejt

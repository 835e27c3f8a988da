#include "vfejt/utf8_letters.hpp"

namespace vfejt {

namespace detail {

void noteMalformed(Utf8Letters& state, TextPosition where) {
    if (!state.malformed) {
        state.malformed = true;
        state.firstMalformed = where;
    }
}

}  // namespace detail

void endText(Utf8Letters& state) {
    if (state.continuationsLeft > 0) {
        detail::noteMalformed(state, state.sequenceStart);
        state.continuationsLeft = 0;
    }
}

}  // namespace vfejt

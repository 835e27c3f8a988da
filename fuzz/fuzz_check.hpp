#pragma once

#include <cstdio>
#include <cstdlib>

namespace vigenere::fuzzing {

// A broken property ends the run as a crash, so that libFuzzer keeps the input.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace vigenere::fuzzing

#include "vfejt/analyze_command.hpp"

#include "vfejt/input_files.hpp"

namespace vfejt {

int analyze(const CommandLine& line, const vigenere::SubstitutionTable&, Output& out,
            Output& errors) {
    put(errors, "vfejt: analyze is not built yet\n");
    static_cast<void>(line);
    return finishOutput(out, errors, StatusTrouble);
}

}  // namespace vfejt

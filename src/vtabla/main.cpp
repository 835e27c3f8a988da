#include <signal.h>

#include <span>

#include "vtabla/command_line.hpp"
#include "vtabla/output.hpp"

int main(int argc, char** argv) {
    // A reader that goes away is a failed write like any other: status 2 and a
    // message, not death by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // A program started without even its own name gets no arguments either.
    std::span<const char* const> arguments(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    vtabla::CommandLine line =
        vtabla::parseCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
    // Static: the two buffers are too big to be welcome on the stack.
    static vtabla::Writer out{1};
    static vtabla::Writer errors{2};
    int status = vtabla::runCommandLine(line, out, errors);
    vtabla::flush(errors);
    return status;
}

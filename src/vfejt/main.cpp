#include <signal.h>
#include <unistd.h>

#include <span>

#include "vfejt/command_line.hpp"
#include "vfejt/commands.hpp"
#include "vfejt/output.hpp"

int main(int argc, char** argv) {
    // A reader that goes away is a failed write like any other: status 2 and a
    // message, not death by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    std::span<const char* const> arguments(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    vfejt::CommandLine line =
        vfejt::parseCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
    vfejt::Output out{STDOUT_FILENO};
    vfejt::Output errors{STDERR_FILENO, 4096};
    int status = vfejt::runCommandLine(line, out, errors);
    vfejt::flush(errors);
    return status;
}

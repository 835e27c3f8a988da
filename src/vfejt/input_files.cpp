/*
 * Reads the named files, or standard input, block by block into a TextSink and turns what happens
 * on the way into one exit status. readInputs opens each input and hands it to readOne, which
 * feeds the sink and reports trouble on the error output; a file that fails does not keep the next
 * from being read. finishOutput comes last, since a failed flush overrides the status earned so
 * far.
 */
#include "vfejt/input_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "posix/owned_descriptor.hpp"

namespace vfejt {

namespace {

constexpr std::string_view StandardInput = "-";
constexpr std::size_t BlockSize = 1 << 16;

void putInputName(Output& errors, std::string_view name) {
    if (name == StandardInput) {
        put(errors, "standard input");
    } else {
        putFileName(errors, name);
    }
}

// The error number comes in by value, so the writes made here cannot change it before strerror
// reads it, as they could change errno.
void putSystemError(Output& errors, std::string_view name, std::string_view what, int error) {
    put(errors, "vfejt: ");
    putInputName(errors, name);
    put(errors, ": ");
    put(errors, what);
    put(errors, ": ");
    put(errors, std::strerror(error));
    put(errors, "\n");
}

void putMalformed(Output& errors, std::string_view name, TextPosition where) {
    put(errors, "vfejt: ");
    putInputName(errors, name);
    put(errors, ": line ");
    putNumber(errors, where.line);
    put(errors, ", byte ");
    putNumber(errors, where.byte);
    put(errors, ": not UTF-8; such bytes are skipped (only the first is told)\n");
}

// One file through the sink; the status it earns.
int readOne(int fd, std::string_view name, TextSink& sink, Output& errors,
            std::vector<std::uint8_t>& block) {
    struct stat status {};
    // Opening a directory for reading succeeds and only the read fails, so it is caught here,
    // standard input included.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        putSystemError(errors, name, "cannot be read", EISDIR);
        return StatusTrouble;
    }
    bool typed = ::isatty(fd) != 0;
    Utf8Letters text;
    for (;;) {
        // Asked before each read, so that a sink that wants no more does not leave the tool
        // waiting for input.
        if (sink.stopped()) {
            return StatusDone;
        }
        ssize_t got = ::read(fd, block.data(), block.size());
        // A signal broke into the read before any byte came; it is simply tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            putSystemError(errors, name, "cannot be read", errno);
            return StatusTrouble;
        }
        if (got == 0) {
            break;
        }
        sink.take(text, std::span(block.data(), static_cast<std::size_t>(got)));
        if (typed) {
            sink.showSoFar();
        }
    }
    // The order matters: insideLine sees the text as the last block left it, and malformed is
    // looked at only once endText has closed it.
    bool openLine = insideLine(text);
    endText(text);
    sink.endFile(openLine);
    if (text.malformed) {
        putMalformed(errors, name, text.firstMalformed);
        return StatusMalformed;
    }
    return StatusDone;
}

}  // namespace

int readInputs(const std::vector<std::string_view>& files, TextSink& sink, Output& errors) {
    // One block of 65536 bytes serves every file in turn.
    std::vector<std::uint8_t> block(BlockSize);
    std::vector<std::string_view> names = files;
    if (names.empty()) {
        names.push_back(StandardInput);
    }
    int worst = StatusDone;
    for (std::string_view name : names) {
        if (sink.stopped()) {
            break;
        }
        int status = StatusDone;
        if (name == StandardInput) {
            status = readOne(STDIN_FILENO, name, sink, errors, block);
        } else {
            // open needs a terminated string, which a string_view does not promise.
            std::string path(name);
            vigenere::OwnedDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
            if (file.get() < 0) {
                putSystemError(errors, name, "cannot be opened", errno);
                status = StatusTrouble;
            } else {
                status = readOne(file.get(), name, sink, errors, block);
            }
        }
        // The greatest status wins, so a good file after a bad one does not hide the trouble.
        worst = status > worst ? status : worst;
    }
    return worst;
}

int finishOutput(Output& out, Output& errors, int status) {
    // Buffered output may fail only when it is flushed, for instance on a full disk.
    if (!flush(out)) {
        put(errors, "vfejt: standard output: cannot be written: ");
        put(errors, std::strerror(out.error));
        put(errors, "\n");
        return StatusTrouble;
    }
    return status;
}

}  // namespace vfejt

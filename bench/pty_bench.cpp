// Times the real program in pseudo-terminals of its own, each measurement
// beside a floor in the same run: the raw-mode echo program for keys, the
// program that writes one line for start-up. Program and floor samples
// alternate (and swap their order every round), so that whatever the machine
// drifts into hits both alike. Raw samples go to a JSON file; the report
// script turns them into figures.

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Nanoseconds = std::int64_t;

constexpr unsigned short Rows = 25;
constexpr unsigned short Columns = 80;
// No single exchange with a working program takes anywhere near this long.
constexpr Nanoseconds Deadline = 5'000'000'000;

// The temporary current directory of the processes under test, removed even
// when a run fails half-way.
std::string workdirToRemove;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "vigenere_pty_bench: %s\n", what.c_str());
    if (!workdirToRemove.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(workdirToRemove, ignored);
    }
    std::exit(2);
}

Nanoseconds now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<Nanoseconds>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            std::array<char, 8> hex{};
            std::snprintf(hex.data(), hex.size(), "\\x%02X", byte);
            out += hex.data();
        }
    }
    return out;
}

// --- Pseudo-terminals and the processes on them ---------------------------

struct Terminal {
    int master = -1;
    int slave = -1;
};

// A new pseudo-terminal of 80 x 25 in the kernel's default (line) mode. Bytes
// typed ahead are in its input queue before anything runs on it.
Terminal openTerminal(std::string_view typedAhead = {}) {
    Terminal terminal;
    winsize size{Rows, Columns, 0, 0};
    if (openpty(&terminal.master, &terminal.slave, nullptr, nullptr, &size) != 0) {
        fail(std::string("openpty: ") + std::strerror(errno));
    }
    // Neither end may leak into a process started on another terminal.
    fcntl(terminal.master, F_SETFD, FD_CLOEXEC);
    fcntl(terminal.slave, F_SETFD, FD_CLOEXEC);
    if (!typedAhead.empty() && write(terminal.master, typedAhead.data(), typedAhead.size()) !=
                                   static_cast<ssize_t>(typedAhead.size())) {
        fail("could not type ahead");
    }
    return terminal;
}

struct Launch {
    std::string path;
    std::string workdir;
    bool traced = false;
};

// Starts the executable as the leader of a new session whose controlling
// terminal is the slave, as a login shell would; the caller keeps the master.
pid_t startOn(Terminal& terminal, const Launch& launch) {
    const char* path = launch.path.c_str();
    const char* workdir = launch.workdir.c_str();
    pid_t pid = fork();
    if (pid < 0) {
        fail(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        close(terminal.master);
        if (login_tty(terminal.slave) != 0 || chdir(workdir) != 0) {
            _exit(126);
        }
        if (launch.traced) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        }
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(terminal.slave);
    terminal.slave = -1;
    return pid;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            fail(std::string("write to the terminal: ") + std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Reads until exactly `expected` has come. Anything else is an error: a
// benchmark that measured the wrong output would measure nothing.
void expectOutput(int master, std::string_view expected, std::string_view what) {
    std::array<char, 4096> chunk{};
    std::string got;
    Nanoseconds end = now() + Deadline;
    while (got.size() < expected.size()) {
        pollfd ready{master, POLLIN, 0};
        Nanoseconds left = end - now();
        int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left / 1'000'000) + 1) : 0;
        if (polled == 0) {
            fail(std::string(what) + ": timed out; got \"" + printable(got) + "\", expected \"" +
                 printable(expected) + "\"");
        }
        if (polled < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(std::string("poll: ") + std::strerror(errno));
        }
        ssize_t n = read(master, chunk.data(), chunk.size());
        if (n <= 0) {
            fail(std::string(what) + ": the terminal closed; got \"" + printable(got) + "\"");
        }
        got.append(chunk.data(), static_cast<std::size_t>(n));
    }
    if (got != expected) {
        fail(std::string(what) + ": got \"" + printable(got) + "\", expected \"" +
             printable(expected) + "\"");
    }
}

// Everything written until every process on the slave side has closed it.
std::string drainUntilClosed(int master) {
    std::array<char, 4096> chunk{};
    std::string got;
    Nanoseconds end = now() + Deadline;
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        Nanoseconds left = end - now();
        int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left / 1'000'000) + 1) : 0;
        if (polled == 0) {
            fail("the session did not end; output so far: \"" + printable(got) + "\"");
        }
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        ssize_t n = read(master, chunk.data(), chunk.size());
        if (n <= 0) {
            return got;  // EIO: the slave side is gone
        }
        got.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

void waitForRawMode(int master) {
    Nanoseconds end = now() + Deadline;
    for (;;) {
        termios mode{};
        // On Linux the master reports the slave's settings.
        if (tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0) {
            return;
        }
        if (now() > end) {
            fail("the terminal never left line mode");
        }
        usleep(200);
    }
}

int reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail(std::string("waitpid: ") + std::strerror(errno));
        }
    }
    return status;
}

void endProcess(pid_t pid, Terminal& terminal) {
    kill(pid, SIGKILL);
    reap(pid);
    close(terminal.master);
    terminal.master = -1;
}

// --- What the program and the floors put on the screen ---------------------

constexpr std::string_view ClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view FirstPrompt =
    "Adja meg a k\xC3\xB3"
    "doland\xC3\xB3 sz\xC3\xB6veget!\r\n";
constexpr std::string_view Heading =
    "A k\xC3\xB3"
    "dolt sz\xC3\xB6veg:\r\n";
constexpr std::string_view EraseOne = "\b \b";
constexpr std::string_view Backspace = "\x7f";
constexpr std::string_view Escape = "\x1b";

// A key as typed, and the program's echo of it (the code page 437 glyph of the
// byte it arrives as). The echo floor sends back what it got.
struct TypedKey {
    std::string_view typed;
    std::string_view echoed;
};

// Two-byte UTF-8 letters, ő, ű and the acute capitals included: those arrive as
// other bytes and so are echoed as other glyphs.
constexpr std::array<TypedKey, 14> TwoByteLetters = {{
    {"\xC3\xA1", "\xC3\xA1"},  // á
    {"\xC3\xA9", "\xC3\xA9"},  // é
    {"\xC3\xAD", "\xC3\xAD"},  // í
    {"\xC3\xB3", "\xC3\xB3"},  // ó
    {"\xC3\xB6", "\xC3\xB6"},  // ö
    {"\xC3\xBC", "\xC3\xBC"},  // ü
    {"\xC5\x91", "\xC3\xB4"},  // ő as ô
    {"\xC5\xB1", "\xC3\xBB"},  // ű as û
    {"\xC3\x81", "\xC3\xA1"},  // Á as á
    {"\xC3\x89", "\xC3\x89"},  // É
    {"\xC3\x96", "\xC3\x96"},  // Ö
    {"\xC3\x9C", "\xC3\x9C"},  // Ü
    {"\xC5\x90", "\xC3\xB4"},  // Ő as ô
    {"\xC5\xB0", "\xC3\xBB"},  // Ű as û
}};

constexpr std::string_view PlainLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Cursor, Home and modified keys: each a whole sequence that the program ignores.
constexpr std::array<std::string_view, 7> CursorKeys = {
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOH", "\x1b[1;5C",
};

// --- The two kinds of process under test ------------------------------------

enum class Kind { program, floor };

struct Interactive {
    Kind kind;
    Terminal terminal;
    pid_t pid = -1;
};

struct Paths {
    std::string program;
    std::string echoFloor;
    std::string startFloor;
    std::string workdir;
};

Interactive startInteractive(Kind kind, const Paths& paths) {
    Interactive run{kind, openTerminal()};
    run.pid = startOn(run.terminal,
                      {kind == Kind::program ? paths.program : paths.echoFloor, paths.workdir});
    if (kind == Kind::program) {
        expectOutput(run.terminal.master, std::string(ClearScreen) + std::string(FirstPrompt),
                     "the program's first prompt");
    }
    waitForRawMode(run.terminal.master);
    return run;
}

// One timed exchange: from the write of the bytes to the last byte of the reply.
Nanoseconds timed(int master, std::string_view send, std::string_view reply,
                  std::string_view what) {
    Nanoseconds start = now();
    writeAll(master, send);
    expectOutput(master, reply, what);
    return now() - start;
}

void untimed(int master, std::string_view send, std::string_view reply, std::string_view what) {
    writeAll(master, send);
    expectOutput(master, reply, what);
}

std::string_view echoOf(const Interactive& run, std::string_view typed, std::string_view echoed) {
    return run.kind == Kind::program ? echoed : typed;
}

// The line is kept at one character at most, so that no echo ever wraps.
void eraseAgain(const Interactive& run) {
    untimed(run.terminal.master, Backspace, echoOf(run, Backspace, EraseOne), "backspace");
}

struct Series {
    std::vector<Nanoseconds> program;
    std::vector<Nanoseconds> floor;
};

// Runs `sample` for program and floor in turn, the order swapped every round;
// the first `warmup` rounds are not kept.
Series alternate(int rounds, int warmup, const std::function<Nanoseconds(Kind, int)>& sample) {
    Series series;
    for (int round = 0; round < warmup + rounds; ++round) {
        std::array<Kind, 2> order = round % 2 == 0 ? std::array{Kind::program, Kind::floor}
                                                   : std::array{Kind::floor, Kind::program};
        for (Kind kind : order) {
            Nanoseconds took = sample(kind, round);
            if (round >= warmup) {
                (kind == Kind::program ? series.program : series.floor).push_back(took);
            }
        }
    }
    return series;
}

Nanoseconds keyToEcho(Interactive& run, std::string_view typed, std::string_view echoed) {
    Nanoseconds took = timed(run.terminal.master, typed, echoOf(run, typed, echoed), "echo");
    eraseAgain(run);
    return took;
}

Nanoseconds loneEscape(Interactive& run) {
    untimed(run.terminal.master, "x", "x", "the letter before Esc");
    // The program clears the line; the floor sends the ESC back.
    return timed(run.terminal.master, Escape, echoOf(run, Escape, EraseOne), "Esc");
}

Nanoseconds cursorKeyThenLetter(Interactive& run, std::string_view sequence, char letter) {
    std::string typed = std::string(sequence) + letter;
    std::string letterEcho(1, letter);
    // The letter's echo ends both replies; the floor's also carries the sequence.
    Nanoseconds took =
        timed(run.terminal.master, typed, echoOf(run, typed, letterEcho), "cursor key + letter");
    eraseAgain(run);
    return took;
}

// The first prompt as the program writes it: in UTF-8, or in the charset
// that --prompt-charset names (the locale the benchmark runs in says which).
std::string programFirstPrompt(FirstPrompt);

std::string inCharset(std::string_view utf8, const std::string& charset) {
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        fail("iconv does not know " + charset);
    }
    std::string in(utf8);
    std::string out(utf8.size(), '\0');
    char* inNext = in.data();
    char* outNext = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    if (iconv(cd, &inNext, &inLeft, &outNext, &outLeft) == static_cast<std::size_t>(-1)) {
        fail("the first prompt has no form in " + charset);
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// From the fork to the first prompt's last byte on the terminal.
Nanoseconds startUp(Kind kind, const Paths& paths) {
    Terminal terminal = openTerminal();
    Nanoseconds start = now();
    pid_t pid = startOn(terminal,
                        {kind == Kind::program ? paths.program : paths.startFloor, paths.workdir});
    std::string expected = kind == Kind::program ? std::string(ClearScreen) + programFirstPrompt
                                                 : std::string(FirstPrompt);
    expectOutput(terminal.master, expected, "start-up");
    Nanoseconds took = now() - start;
    endProcess(pid, terminal);
    return took;
}

// The whole dialogue typed ahead: the 126-character line, a key, the final Enter.
const std::string& sessionKeys() {
    static const std::string keys =
        "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p! "
        "\xC3\x96t sz\xC3\xA9p sz\xC5\xB1zl\xC3\xA1ny \xC5\x91r\xC3\xBClt \xC3\xADr\xC3\xB3t "
        "ny\xC3\xBAz, \xC3\xA9s a b\xC5\xB1v\xC3\xB6s k\xC5\x91"
        "fejt\xC5\x91 \xC3\xA9jjel 1984-ben gy\xC5\xB1j"
        "t\xC3\xB6tt 26 \xC3\xBAj, \xC3\xADzes k\xC3\xB6rt\xC3\xA9t Gy\xC5\x91r\xC3\xB6n\r"
        "titkos\r"
        "\r";
    return keys;
}

// From the fork to the exit reaped, every key typed before the start.
Nanoseconds session(Kind kind, const Paths& paths) {
    Terminal terminal = openTerminal(sessionKeys());
    Nanoseconds start = now();
    pid_t pid = startOn(terminal,
                        {kind == Kind::program ? paths.program : paths.startFloor, paths.workdir});
    int status = reap(pid);
    Nanoseconds took = now() - start;
    std::string output = drainUntilClosed(terminal.master);
    close(terminal.master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("a typed-ahead session did not end with status 0");
    }
    if (kind == Kind::program &&
        (output.find(Heading) == std::string::npos ||
         output.find("ARVIZTUROTUKORFUROGEPOTSZEPSZUZLANY") == std::string::npos)) {
        fail("the typed-ahead session did not show its result: \"" + printable(output) + "\"");
    }
    return took;
}

// --- Peak resident memory ---------------------------------------------------

// VmHWM of a process that is still there. Read at the exit stop of a traced
// process, it is the peak of that process alone: the rusage of a child counts
// the harness's own pages from before the exec as well.
long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    fail("no VmHWM for process " + std::to_string(pid));
}

// Where --smaps asks for the mappings of the first traced run of each kind:
// the prefix of the files written, empty for none.
std::string smapsPrefix;

// The mappings of a stopped process with what of each is resident, for the
// study of its peak: /proc/PID/smaps, copied whole.
void copySmaps(pid_t pid, const std::string& name) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream copy(smapsPrefix + name);
    copy << smaps.rdbuf();
}

void* ptraceData(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

// Runs the process under ptrace to its exit stop and returns its peak there.
// `interact` runs while the process does (it may end it, e.g. by a hangup).
long tracedPeak(Terminal& terminal, const Launch& launch, const std::function<void()>& interact,
                const std::string& smapsName = {}) {
    pid_t pid = startOn(terminal, launch);
    int status = reap(pid);  // stopped after its exec
    if (!WIFSTOPPED(status)) {
        fail("a traced process did not stop after its exec");
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, ptraceData(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    interact();
    long peak = -1;
    for (;;) {
        status = reap(pid);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            break;
        }
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = peakResidentKiB(pid);
            if (!smapsPrefix.empty() && !smapsName.empty()) {
                copySmaps(pid, smapsName);
            }
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        } else {
            // A signal on its way: deliver it as it would have been.
            ptrace(PTRACE_CONT, pid, nullptr, ptraceData(WSTOPSIG(status)));
        }
    }
    if (peak < 0) {
        fail("a traced process exited without its exit stop");
    }
    if (terminal.master >= 0) {
        close(terminal.master);
        terminal.master = -1;
    }
    return peak;
}

struct MemoryRuns {
    std::vector<long> program;
    std::vector<long> startFloor;
    std::vector<long> echoFloor;
};

MemoryRuns measureMemory(int runs, const Paths& paths) {
    MemoryRuns memory;
    for (int run = 0; run < runs; ++run) {
        {
            Terminal terminal = openTerminal(sessionKeys());
            memory.program.push_back(tracedPeak(
                terminal, {paths.program, paths.workdir, true}, [] {}, run == 0 ? ".program" : ""));
        }
        {
            Terminal terminal = openTerminal();
            memory.startFloor.push_back(tracedPeak(
                terminal, {paths.startFloor, paths.workdir, true}, [] {},
                run == 0 ? ".start-floor" : ""));
        }
        {
            Terminal terminal = openTerminal();
            memory.echoFloor.push_back(
                tracedPeak(terminal, {paths.echoFloor, paths.workdir, true}, [&terminal] {
                    waitForRawMode(terminal.master);
                    untimed(terminal.master, "abc", "abc", "the echo floor");
                    // The hangup ends it, as closing a terminal window would.
                    close(terminal.master);
                    terminal.master = -1;
                }));
        }
    }
    return memory;
}

// --- Summary and output -------------------------------------------------------

Nanoseconds percentile(std::vector<Nanoseconds> values, double fraction) {
    std::sort(values.begin(), values.end());
    auto rank = static_cast<std::size_t>(
        std::max(1.0, std::ceil(fraction * static_cast<double>(values.size()))));
    return values[std::min(rank, values.size()) - 1];
}

void printSeries(std::string_view name, const Series& series) {
    auto us = [](Nanoseconds ns) { return static_cast<double>(ns) / 1000.0; };
    double p50 = us(percentile(series.program, 0.5));
    double floor50 = us(percentile(series.floor, 0.5));
    std::printf(
        "%-22s program p50 %9.1f p99 %9.1f max %9.1f | floor p50 %9.1f p99 %9.1f max %9.1f"
        " | p50 ratio %.2f (us)\n",
        std::string(name).c_str(), p50, us(percentile(series.program, 0.99)),
        us(percentile(series.program, 1.0)), floor50, us(percentile(series.floor, 0.99)),
        us(percentile(series.floor, 1.0)), p50 / floor50);
    std::fflush(stdout);
}

template <typename T>
void writeArray(std::ostream& out, const std::vector<T>& values) {
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i > 0 ? "," : "") << values[i];
    }
    out << ']';
}

void writeSeries(std::ostream& out, std::string_view name, const Series& series) {
    out << "  \"" << name << "\": {\"program\": ";
    writeArray(out, series.program);
    out << ", \"floor\": ";
    writeArray(out, series.floor);
    out << "}";
}

struct Options {
    Paths paths;
    std::string table;
    std::string output = "pty_bench.json";
    int samples = 1000;
    int escSamples = 1000;
    int memoryRuns = 20;
    int warmup = 50;
    std::string groups;  // empty: all of echo,cursor,esc,startup,session,memory
};

std::string besideThisExecutable(std::string_view name) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / name).string();
}

Options parse(int argc, char** argv) {
    Options options;
    options.paths.program = besideThisExecutable("vigenere");
    options.paths.echoFloor = besideThisExecutable("vigenere_echo_floor");
    options.paths.startFloor = besideThisExecutable("vigenere_start_floor");
    options.table = VIGENERE_SHIPPED_TABLE;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc) {
            fail(
                "usage: vigenere_pty_bench [--program P] [--echo-floor P] [--start-floor P] "
                "[--table F] [--out F] [--samples N] [--esc-samples N] [--memory-runs N] "
                "[--groups echo,cursor,esc,startup,session,memory] [--prompt-charset C] "
                "[--smaps PREFIX]");
        }
        std::string value = argv[++i];
        if (flag == "--program") {
            options.paths.program = value;
        } else if (flag == "--echo-floor") {
            options.paths.echoFloor = value;
        } else if (flag == "--start-floor") {
            options.paths.startFloor = value;
        } else if (flag == "--table") {
            options.table = value;
        } else if (flag == "--out") {
            options.output = value;
        } else if (flag == "--samples") {
            options.samples = std::stoi(value);
        } else if (flag == "--esc-samples") {
            options.escSamples = std::stoi(value);
        } else if (flag == "--memory-runs") {
            options.memoryRuns = std::stoi(value);
        } else if (flag == "--groups") {
            options.groups = value;
        } else if (flag == "--smaps") {
            // PREFIX.program and PREFIX.start-floor: the first memory run's mappings at its exit.
            smapsPrefix = value;
        } else if (flag == "--prompt-charset") {
            programFirstPrompt = inCharset(FirstPrompt, value);
        } else {
            fail("unknown option " + std::string(flag));
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    Paths& paths = options.paths;
    for (std::string* path : {&paths.program, &paths.echoFloor, &paths.startFloor}) {
        *path = std::filesystem::absolute(*path).string();
    }
    auto wanted = [&](std::string_view group) {
        return options.groups.empty() ||
               ("," + options.groups + ",").find("," + std::string(group) + ",") !=
                   std::string::npos;
    };

    // The program reads its table from the current directory.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vigenere-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        fail("mkdtemp failed");
    }
    paths.workdir = pattern;
    workdirToRemove = pattern;
    std::filesystem::copy_file(options.table, paths.workdir + "/vtabla.dat");

    Nanoseconds began = now();
    int samples = options.samples;
    int warmup = options.warmup;
    std::vector<std::pair<std::string, Series>> results;
    auto keep = [&](std::string name, std::string_view title, Series series) {
        printSeries(title, series);
        results.emplace_back(std::move(name), std::move(series));
    };

    if (wanted("echo") || wanted("cursor") || wanted("esc")) {
        Interactive program = startInteractive(Kind::program, paths);
        Interactive floor = startInteractive(Kind::floor, paths);
        auto runOf = [&](Kind kind) -> Interactive& {
            return kind == Kind::program ? program : floor;
        };
        if (wanted("echo")) {
            keep("echo_plain", "echo, plain letter",
                 alternate(samples, warmup, [&](Kind kind, int round) {
                     std::string_view letter = PlainLetters.substr(
                         static_cast<std::size_t>(round) % PlainLetters.size(), 1);
                     return keyToEcho(runOf(kind), letter, letter);
                 }));
            keep("echo_two_byte", "echo, two-byte letter",
                 alternate(samples, warmup, [&](Kind kind, int round) {
                     const TypedKey& key =
                         TwoByteLetters[static_cast<std::size_t>(round) % TwoByteLetters.size()];
                     return keyToEcho(runOf(kind), key.typed, key.echoed);
                 }));
        }
        if (wanted("cursor")) {
            keep("cursor_key", "cursor key + letter",
                 alternate(samples, warmup, [&](Kind kind, int round) {
                     auto at = static_cast<std::size_t>(round);
                     return cursorKeyThenLetter(runOf(kind), CursorKeys[at % CursorKeys.size()],
                                                PlainLetters[at % PlainLetters.size()]);
                 }));
        }
        if (wanted("esc")) {
            // Every sample waits the full 50 ms: a short warm-up is enough.
            keep("escape", "lone Esc",
                 alternate(options.escSamples, std::min(warmup, 5),
                           [&](Kind kind, int) { return loneEscape(runOf(kind)); }));
        }
        endProcess(program.pid, program.terminal);
        endProcess(floor.pid, floor.terminal);
    }
    if (wanted("startup")) {
        keep("startup", "start-up to prompt",
             alternate(samples, warmup, [&](Kind kind, int) { return startUp(kind, paths); }));
    }
    if (wanted("session")) {
        keep("session", "typed-ahead session",
             alternate(samples, warmup, [&](Kind kind, int) { return session(kind, paths); }));
    }
    MemoryRuns memory;
    if (wanted("memory")) {
        memory = measureMemory(options.memoryRuns, paths);
        std::printf(
            "peak resident (KiB)    program %ld, start floor %ld, echo floor %ld"
            " (first run)\n",
            memory.program.front(), memory.startFloor.front(), memory.echoFloor.front());
    }

    double seconds = static_cast<double>(now() - began) / 1e9;
    std::filesystem::remove_all(paths.workdir);

    std::ofstream out(options.output);
    out << "{\n  \"unit\": \"ns\",\n  \"seconds\": " << seconds << ",\n";
    out << "  \"program\": \"" << paths.program << "\",\n";
    out << "  \"samples\": " << samples << ",\n  \"esc_samples\": " << options.escSamples
        << ",\n  \"warmup\": " << warmup << ",\n";
    out << "  \"memory_kib\": {\"program\": ";
    writeArray(out, memory.program);
    out << ", \"start_floor\": ";
    writeArray(out, memory.startFloor);
    out << ", \"echo_floor\": ";
    writeArray(out, memory.echoFloor);
    out << "}";
    for (const auto& [name, series] : results) {
        out << ",\n";
        writeSeries(out, name, series);
    }
    out << "\n}\n";
    if (!out) {
        fail("could not write " + options.output);
    }
    std::printf("%.1f s; samples written to %s\n", seconds, options.output.c_str());
    return 0;
}

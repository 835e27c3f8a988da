#include "vfejt/crack_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "posix/owned_descriptor.hpp"
#include "vfejt/crack_report.hpp"
#include "vfejt/crack_search.hpp"
#include "vfejt/input_files.hpp"
#include "vfejt/usable_cores.hpp"
#include "vfejt/word_keys.hpp"

namespace vfejt {

namespace {

// The lists tried when no --words is given, where installed.
constexpr std::array<std::string_view, 2> SystemWordLists = {"/usr/share/hunspell/hu_HU.dic",
                                                             "/usr/share/dict/words"};
// The search looks at the first letters only: beyond them a text tells
// nothing more about the key, and the time would grow with the text.
constexpr std::size_t SearchedLetters = 2000;
static_assert(SearchedLetters <= CiphertextLetters::BlockSize, "searched letters lie side by side");

// The texts to crack, as the input gives them, and their results: workers
// take texts as they come, and results go out in input order as soon as each
// one's predecessors are out, so that a line is answered while later ones
// are still being read.
struct CrackQueue {
    static constexpr std::size_t ReadAhead = 4096;  // texts read but not yet taken

    std::mutex lock;
    std::condition_variable changed;
    struct Entry {
        CiphertextLetters text;  // moved out when taken
        std::optional<CrackResult> result;
    };
    std::deque<Entry> entries;      // from text `written` on: what is written leaves
    std::size_t written = 0;        // texts whose results are out
    std::size_t next = 0;           // the first text no worker has taken
    bool inputEnded = false;        // no more texts will come
    std::atomic<bool> stop{false};  // nobody reads the output any more

    // Waits while many texts are read ahead of the workers, so that a fast
    // input does not pile up in memory.
    void push(CiphertextLetters text) {
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return stop || read() - next < ReadAhead; });
            entries.push_back({std::move(text), std::nullopt});
        }
        changed.notify_all();
    }
    std::size_t read() const { return written + entries.size(); }  // under the lock

    void endInput() {
        {
            std::lock_guard guard(lock);
            inputEnded = true;
        }
        changed.notify_all();
    }
};

// Gathers the letters (0..25): all of them as one text at the end, or each
// line's as soon as the line ends.
class CiphertextSink final : public TextSink {
public:
    CiphertextSink(bool eachLine, CrackQueue& queue) : eachLine_(eachLine), queue_(queue) {}

    void take(Utf8Letters& text, std::span<const std::uint8_t> bytes) override {
        feedText(
            text, bytes,
            [this](std::uint8_t letter) {
                current_.push_back(static_cast<std::uint8_t>(letter - 'A'));
                lineOpen_ = true;
            },
            [this] {
                if (eachLine_) {
                    endLine();
                }
            });
    }
    void endFile(bool openLine) override {
        if (eachLine_ && (openLine || lineOpen_)) {
            endLine();
        }
    }
    bool stopped() const override { return queue_.stop; }

    // The whole text, without --lines; empty with it.
    CiphertextLetters finish() { return std::move(current_); }

private:
    void endLine() {
        queue_.push(std::exchange(current_, {}));
        lineOpen_ = false;
    }

    bool eachLine_;
    CrackQueue& queue_;
    bool lineOpen_ = false;
    CiphertextLetters current_;
};

// The whole of a word list; the error number when it cannot be read (0: read).
int readWordList(std::string_view name, std::string& text) {
    vigenere::OwnedDescriptor file(::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return errno;
    }
    std::array<char, 1 << 16> block{};
    for (;;) {
        ssize_t got = ::read(file.get(), block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        text.append(block.data(), static_cast<std::size_t>(got));
    }
}

void addWordList(WordKeys& words, std::string text) {
    std::istringstream list(std::move(text));
    addWordKeys(words, list);
}

// False (reported) when a named list cannot be read.
bool loadWordLists(const CommandLine& line, WordKeys& words, Output& errors) {
    for (std::string_view name : line.wordLists) {
        std::string text;
        if (int error = readWordList(name, text); error != 0) {
            put(errors, "vfejt: ");
            putFileName(errors, name);
            put(errors, ": the word list cannot be read: ");
            put(errors, std::strerror(error));
            put(errors, "\n");
            return false;
        }
        addWordList(words, std::move(text));
    }
    if (line.wordLists.empty()) {
        for (std::string_view name : SystemWordLists) {
            std::string text;
            if (readWordList(name, text) == 0) {
                addWordList(words, std::move(text));
            }
        }
    }
    return true;
}

std::vector<Language> languagesOf(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::hungarian:
            return {Language::Hungarian};
        case LanguageChoice::english:
            return {Language::English};
        case LanguageChoice::automatic:
            break;
    }
    return {AllLanguages.begin(), AllLanguages.end()};
}

CrackResult crackOne(CiphertextLetters ciphertext, const CrackRequest& settings) {
    CrackResult result;
    result.letters = ciphertext.size();
    CrackRequest request = settings;
    request.ciphertext = ciphertext.first(SearchedLetters);
    result.candidates = crackCiphertext(request);
    result.warning = warningFor(ciphertext.size(), result.candidates);
    result.ciphertext = std::move(ciphertext);
    result.columns = settings.columns;
    return result;
}

// "vfejt crack: 12/40" on a terminal's standard error, once the work has
// taken a second; cleared at the end.
class Progress {
public:
    explicit Progress(Output& errors)
        : errors_(errors), shown_(false), onTerminal_(isatty(errors.fd) == 1) {}
    void update(std::size_t done, std::size_t total) {
        if (!onTerminal_ || std::chrono::steady_clock::now() - started_ < std::chrono::seconds(1)) {
            return;
        }
        put(errors_, "\rvfejt crack: ");
        putNumber(errors_, done);
        put(errors_, "/");
        putNumber(errors_, total);
        flush(errors_);
        shown_ = true;
    }
    void clear() {
        if (shown_) {
            put(errors_, "\r\x1b[K");
            flush(errors_);
            shown_ = false;
        }
    }

private:
    Output& errors_;
    bool shown_;
    bool onTerminal_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Writes the results in input order as they come, until the input has ended
// and every result is out, or the output fails.
void writeResults(const CommandLine& line, CrackQueue& queue, Output& out, Output& errors) {
    Progress progress(errors);
    bool outToTerminal = isatty(out.fd) == 1;
    for (;;) {
        std::unique_lock guard(queue.lock);
        while (!(!queue.entries.empty() && queue.entries.front().result) &&
               !(queue.inputEnded && queue.entries.empty())) {
            queue.changed.wait_for(guard, std::chrono::milliseconds(200));
            progress.update(queue.written, queue.read());
        }
        if (queue.entries.empty()) {
            break;
        }
        CrackResult result = std::move(*queue.entries.front().result);
        queue.entries.pop_front();
        std::size_t i = queue.written++;
        guard.unlock();
        std::optional<std::size_t> lineNumber =
            line.lines ? std::optional<std::size_t>(i + 1) : std::nullopt;
        if (outToTerminal) {
            progress.clear();  // a result on the terminal never lands behind the progress line
        }
        (line.json ? putJsonResult : putTextResult)(out, result, lineNumber);
        if (outToTerminal || line.lines) {
            flush(out);  // each line's answer as soon as it is known
        }
        if (failed(out)) {
            queue.stop = true;  // nobody reads on: the input and the workers stop
            queue.changed.notify_all();
            break;
        }
    }
    progress.clear();
}

// Cracks texts as they come until the input has ended or the output failed.
void crackTexts(CrackQueue& queue, const CrackRequest& settings) {
    for (;;) {
        std::unique_lock guard(queue.lock);
        queue.changed.wait(
            guard, [&] { return queue.stop || queue.next < queue.read() || queue.inputEnded; });
        if (queue.stop || queue.next == queue.read()) {
            return;  // stopped, or the input ended with every text taken
        }
        std::size_t i = queue.next++;
        CiphertextLetters text = std::move(queue.entries[i - queue.written].text);
        guard.unlock();
        queue.changed.notify_all();  // room for the reader
        CrackResult result = crackOne(std::move(text), settings);
        guard.lock();
        queue.entries[i - queue.written].result = std::move(result);
        guard.unlock();
        queue.changed.notify_all();
    }
}

}  // namespace

int crack(const CommandLine& line, const ColumnInverse& columns, Output& out, Output& errors) {
    WordKeys words;
    if (!loadWordLists(line, words, errors)) {
        return StatusTrouble;
    }
    CrackRequest settings;
    settings.columns = &columns;
    settings.languages = languagesOf(line.language);
    settings.maxLength = line.maxLength;
    settings.candidates = static_cast<std::size_t>(line.top) + 1;
    settings.seed = static_cast<std::uint64_t>(line.seed);
    settings.words = words.empty() ? nullptr : &words;

    CrackQueue queue;
    std::size_t jobs = !line.lines     ? 1
                       : line.jobs > 0 ? static_cast<std::size_t>(line.jobs)
                                       : usableCores();
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < jobs; ++j) {
        workers.emplace_back([&] { crackTexts(queue, settings); });
    }
    std::thread writer([&] { writeResults(line, queue, out, errors); });

    CiphertextSink sink(line.lines, queue);
    int status = readInputs(line.files, sink, errors);
    CiphertextLetters whole = sink.finish();
    bool nothing = !line.lines && whole.empty();
    if (!line.lines && !nothing) {
        queue.push(std::move(whole));
    }
    queue.endInput();
    writer.join();
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (nothing) {
        put(errors,
            "vfejt: the input has no letters (A to Z, or an accented vowel): nothing to crack\n");
        status = std::max(status, StatusMalformed);
    }
    return finishOutput(out, errors, status);
}

}  // namespace vfejt

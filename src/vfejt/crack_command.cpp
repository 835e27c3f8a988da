#include "vfejt/crack_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "posix/owned_descriptor.hpp"
#include "vfejt/crack_report.hpp"
#include "vfejt/crack_search.hpp"
#include "vfejt/input_files.hpp"
#include "vfejt/word_keys.hpp"

namespace vfejt {

namespace {

// The lists tried when no --words is given, where installed.
constexpr std::array<std::string_view, 2> SystemWordLists = {"/usr/share/hunspell/hu_HU.dic",
                                                             "/usr/share/dict/words"};
// The search looks at the first letters only: beyond them a text tells
// nothing more about the key, and the time would grow with the text.
constexpr std::size_t SearchedLetters = 2000;

// Gathers the letters (0..25): all of them, or each line's apart.
class CiphertextSink final : public TextSink {
public:
    explicit CiphertextSink(bool eachLine) : eachLine_(eachLine) {}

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
    bool stopped() const override { return false; }

    std::vector<std::vector<std::uint8_t>> finish() {
        if (!eachLine_) {
            texts_.push_back(std::move(current_));
        }
        return std::move(texts_);
    }

private:
    void endLine() {
        texts_.push_back(std::move(current_));
        current_.clear();
        lineOpen_ = false;
    }

    bool eachLine_;
    bool lineOpen_ = false;
    std::vector<std::uint8_t> current_;
    std::vector<std::vector<std::uint8_t>> texts_;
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

CrackResult crackOne(std::vector<std::uint8_t> ciphertext, const CrackRequest& settings) {
    CrackResult result;
    result.letters = ciphertext.size();
    CrackRequest request = settings;
    request.ciphertext = std::span(ciphertext).first(std::min(ciphertext.size(), SearchedLetters));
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

}  // namespace

int crack(const CommandLine& line, const ColumnInverse& columns, Output& out, Output& errors) {
    WordKeys words;
    if (!loadWordLists(line, words, errors)) {
        return StatusTrouble;
    }
    CiphertextSink sink(line.lines);
    int status = readInputs(line.files, sink, errors);
    std::vector<std::vector<std::uint8_t>> texts = sink.finish();
    if (!line.lines && texts.front().empty()) {
        put(errors,
            "vfejt: the input has no letters (A to Z, or an accented vowel): nothing to crack\n");
        return finishOutput(out, errors, std::max(status, StatusMalformed));
    }

    CrackRequest settings;
    settings.columns = &columns;
    settings.languages = languagesOf(line.language);
    settings.maxLength = line.maxLength;
    settings.candidates = static_cast<std::size_t>(line.top) + 1;
    settings.seed = static_cast<std::uint64_t>(line.seed);
    settings.words = words.empty() ? nullptr : &words;

    // Workers take the texts in turn; results are written in input order as
    // soon as each one's predecessors are out.
    std::vector<std::optional<CrackResult>> results(texts.size());
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::condition_variable ready;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t jobs = std::min<std::size_t>(
        texts.size(), line.jobs > 0 ? static_cast<std::size_t>(line.jobs) : cores);
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < jobs; ++j) {
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < texts.size();) {
                CrackResult result = crackOne(std::move(texts[i]), settings);
                std::lock_guard guard(lock);
                results[i] = std::move(result);
                ready.notify_all();
            }
        });
    }
    Progress progress(errors);
    bool outToTerminal = isatty(out.fd) == 1;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::unique_lock guard(lock);
        while (!results[i]) {
            ready.wait_for(guard, std::chrono::milliseconds(200));
            progress.update(i, texts.size());
        }
        CrackResult result = std::move(*results[i]);
        results[i].reset();
        guard.unlock();
        std::optional<std::size_t> lineNumber =
            line.lines ? std::optional<std::size_t>(i + 1) : std::nullopt;
        if (outToTerminal) {
            progress.clear();  // a result on the terminal never lands behind the progress line
        }
        (line.json ? putJsonResult : putTextResult)(out, result, lineNumber);
        if (outToTerminal) {
            flush(out);
        }
        if (failed(out)) {
            next = texts.size();  // nobody reads on: the workers stop after their line
            break;
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    progress.clear();
    return finishOutput(out, errors, status);
}

}  // namespace vfejt

// The cipher core beside its floors. A function that takes a 126-byte line and
// returns a text cannot cost less than copying those bytes, and a load of the
// table cannot cost less than one read of the whole file: each ratio to its
// floor says how much the function adds to that.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/encode_text.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/normalize_plaintext.hpp"
#include "cipher/posix_file_port.hpp"
#include "cipher/substitution_table.hpp"
#include "text/short_text.hpp"
#include "text/typed_characters.hpp"

namespace {

using namespace vigenere;

// The bytes a line holds once it has been typed: the letters that code page
// 437 lacks arrive as their nearest glyphs.
consteval ShortText typedCp437Text(std::string_view utf8) {
    return cp437TextVia<cp437ByteOfTypedCharacter>(utf8);
}

// Capitals, accents of every kind (ő and ű included), digits and punctuation.
constexpr ShortText MixedLine = typedCp437Text(
    "Árvíztűrő tükörfúrógép! Öt szép szűzlány őrült írót nyúz, és a bűvös kőfejtő "
    "éjjel 1984-ben gyűjtött 26 új, ízes körtét Győrön");
static_assert(MixedLine.length == 126, "the longest line the editor takes");

constexpr ShortText Key = typedCp437Text("TITKOS");

std::string tablePath() {
    const char* fromEnvironment = std::getenv("VIGENERE_TABLE");
    return fromEnvironment != nullptr ? fromEnvironment : VIGENERE_SHIPPED_TABLE;
}

void stopOnFailure(ResultCode code, LoadCheckSite) {
    std::fprintf(stderr, "the table file could not be read: code %d\n", static_cast<int>(code));
    std::exit(1);
}

void copyLineFloor(benchmark::State& state) {
    ShortText line = MixedLine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(line);
        ShortText copy = shortTextFrom(line.view());
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MixedLine.length);
}

void normalizePlaintextLine(benchmark::State& state) {
    ShortText line = MixedLine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(line);
        ShortText normalized = normalizePlaintext(line);
        benchmark::DoNotOptimize(normalized);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MixedLine.length);
}

void encodeTextLine(benchmark::State& state) {
    SubstitutionTable table;
    PosixFilePort files;
    std::string path = tablePath();
    loadSubstitutionTable(table, files, stopOnFailure, path);
    ShortText line = MixedLine;
    ShortText key = Key;
    for (auto _ : state) {
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(key);
        ShortText ciphertext = encodeText(line, key, table);
        benchmark::DoNotOptimize(ciphertext);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MixedLine.length);
}

void readTableFileFloor(benchmark::State& state) {
    std::string path = tablePath();
    std::array<std::uint8_t, 4096> bytes{};
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = read(fd, bytes.data(), bytes.size());
        close(fd);
        if (got <= 0) {
            state.SkipWithError("the table file could not be read");
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void loadSubstitutionTableFile(benchmark::State& state) {
    std::string path = tablePath();
    PosixFilePort files;
    SubstitutionTable table;
    for (auto _ : state) {
        loadSubstitutionTable(table, files, stopOnFailure, path);
        benchmark::DoNotOptimize(table);
    }
}

}  // namespace

BENCHMARK(copyLineFloor);
BENCHMARK(normalizePlaintextLine);
BENCHMARK(encodeTextLine);
BENCHMARK(readTableFileFloor);
BENCHMARK(loadSubstitutionTableFile);

BENCHMARK_MAIN();

// The key decoder over arbitrary terminal input. Fed byte by byte it is never
// stuck (each byte is taken at once, or ends a sequence and is then taken
// afresh), every sequence ends in a key, and each key is one the input allows:
// its byte follows from the bytes it was made of. The same input read through
// readKey and a terminal that has it all at once gives the same keys.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/key_decoder.hpp"
#include "app/key_reader.hpp"
#include "app/terminal_port.hpp"
#include "fuzz_check.hpp"
#include "text/cp437.hpp"

namespace {

using namespace vigenere;
using fuzzing::require;

constexpr std::uint8_t Escape = 0x1B;

// How a key's sequence ended: with its own last byte, in front of a byte that
// could not go on, or with the wait for its rest running out.
enum class Ending : std::uint8_t { ownByte, beforeByte, waitRanOut };

struct DecodedKey {
    Key key;
    std::span<const std::uint8_t> bytes;  // the input that made it
    Ending ending;
    std::uint8_t next;  // for beforeByte: the byte that could not go on
};

bool isCsiByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool isFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isStringByte(std::uint8_t byte) { return (byte >= 0x20 && byte <= 0x7E) || byte >= 0x80; }
bool startsString(std::uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}
bool startsSequence(std::uint8_t byte) { return byte == '[' || byte == 'O' || startsString(byte); }

// The characters of a mouse report: bytes from 0x20 up, a two-byte UTF-8 lead
// with its continuation byte counting as one. Nothing for a control byte.
struct ReportCharacters {
    std::size_t count = 0;
    bool lastIsOpenLead = false;  // a lead whose continuation may still come
};
std::optional<ReportCharacters> reportCharacters(std::span<const std::uint8_t> bytes) {
    ReportCharacters found;
    for (std::uint8_t byte : bytes) {
        if (found.lastIsOpenLead && byte >= 0x80 && byte <= 0xBF) {
            found.lastIsOpenLead = false;
            continue;
        }
        if (byte < 0x20) {
            return std::nullopt;
        }
        ++found.count;
        found.lastIsOpenLead = byte >= 0xC2 && byte <= 0xDF;
    }
    return found;
}

void checkMouseReport(std::span<const std::uint8_t> report, const DecodedKey& decoded) {
    std::optional<ReportCharacters> found = reportCharacters(report);
    require(found.has_value() && found->count <= 3, "a mouse report has three characters");
    bool whole = found->count == 3 && !found->lastIsOpenLead;
    switch (decoded.ending) {
        case Ending::ownByte:
            require(whole, "a mouse report ends with its third character");
            break;
        case Ending::beforeByte:
            require(found->count == 3
                        ? found->lastIsOpenLead && (decoded.next < 0x80 || decoded.next > 0xBF)
                        : decoded.next < 0x20,
                    "a mouse report ends early only in front of a control byte");
            break;
        case Ending::waitRanOut:
            require(!whole, "only an unfinished mouse report waits for its rest");
            break;
    }
}

void checkControlString(std::span<const std::uint8_t> content, const DecodedKey& decoded) {
    std::size_t ownEnd = 0;
    if (decoded.ending == Ending::ownByte) {
        bool bell = !content.empty() && content.back() == 0x07;
        bool st =
            content.size() >= 2 && content[content.size() - 2] == Escape && content.back() == '\\';
        require(bell || st, "a control string ends with BEL or ESC backslash");
        ownEnd = bell ? 1 : 2;
    } else if (decoded.ending == Ending::waitRanOut && !content.empty() &&
               content.back() == Escape) {
        ownEnd = 1;  // the ESC that might have begun its terminator
    }
    for (std::uint8_t byte : content.first(content.size() - ownEnd)) {
        require(isStringByte(byte), "a control string holds text bytes only");
    }
    require(decoded.ending != Ending::beforeByte ||
                !(isStringByte(decoded.next) || decoded.next == 0x07),
            "a control string ends early only in front of a byte it cannot hold");
}

// Whether the bytes can begin a UTF-8 character in its shortest form (whole or not).
bool startsCharacter(std::span<const std::uint8_t> bytes) {
    std::uint8_t lead = bytes[0];
    if (lead < 0xC2 || lead > 0xF4) {
        return false;
    }
    std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (bytes.size() > size) {
        return false;
    }
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (i == 1) {
            low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (bytes[i] < low || bytes[i] > high) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> withNext(std::span<const std::uint8_t> bytes, std::uint8_t next) {
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.push_back(next);
    return longer;
}

// A strict reading of one whole UTF-8 character: the shortest form, no
// surrogates, nothing above U+10FFFF. Nothing for anything else.
std::optional<char32_t> wholeCharacter(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes.size() > 4) {
        return std::nullopt;
    }
    std::uint8_t lead = bytes[0];
    std::size_t expectedSize = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (expectedSize != bytes.size() || lead > 0xF4) {
        return std::nullopt;
    }
    char32_t value = lead & (0x7F >> expectedSize);
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Smallest[expectedSize] || (value >= 0xD800 && value <= 0xDFFF) ||
        value > 0x10FFFF) {
        return std::nullopt;
    }
    return value;
}

// The byte a typed character must arrive as: the code page 437 byte from 0x20
// up whose glyph it is, or the nearest glyph of the same Hungarian letter.
std::optional<std::uint8_t> typedByte(char32_t character) {
    switch (character) {
        case U'\u0150':
        case U'\u0151':
            return 0x93;
        case U'\u0170':
        case U'\u0171':
            return 0x96;
        case U'\u00C1':
            return 0xA0;
        case U'\u00CD':
            return 0xA1;
        case U'\u00D3':
            return 0xA2;
        case U'\u00DA':
            return 0xA3;
        default:
            break;
    }
    for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
        if (Cp437Glyphs[byte] == character) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

// A sequence that ends in front of a byte must be one that the byte cannot
// continue; one cut by the wait must have been open; one that ends with its
// own byte must be whole.
void checkSequenceEnd(const DecodedKey& decoded) {
    std::span<const std::uint8_t> bytes = decoded.bytes;
    const bool escape = bytes[0] == Escape;
    std::span<const std::uint8_t> body = escape ? bytes.subspan(1) : bytes;
    if (escape && body.empty()) {
        require(decoded.ending != Ending::ownByte, "ESC alone ends no key by itself");
        require(decoded.ending != Ending::beforeByte || !startsSequence(decoded.next),
                "an ESC ends in front of any byte that starts no sequence");
        return;
    }
    if (escape && body[0] == '[' && body.size() >= 2 && body[1] == 'M') {
        checkMouseReport(body.subspan(2), decoded);
        return;
    }
    if (escape && startsString(body[0])) {
        checkControlString(body.subspan(1), decoded);
        return;
    }
    if (escape && body[0] == '[') {
        std::span<const std::uint8_t> inner = body.subspan(1);
        bool ownFinal = decoded.ending == Ending::ownByte;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            bool last = i + 1 == inner.size();
            require(last && ownFinal ? isFinalByte(inner[i]) : isCsiByte(inner[i]),
                    "a CSI is parameter and intermediate bytes and one final byte");
        }
        require(!ownFinal || !inner.empty(), "a CSI ends with a final byte");
        require(decoded.ending != Ending::beforeByte ||
                    !(isCsiByte(decoded.next) || isFinalByte(decoded.next)),
                "a CSI ends only in front of a byte that cannot belong to it");
        return;
    }
    if (escape && body[0] == 'O') {
        if (decoded.ending == Ending::ownByte) {
            require(body.size() == 2 && body[1] >= 0x20 && body[1] <= 0x7E,
                    "SS3 is ESC O and one byte");
        } else {
            require(body.size() == 1, "an SS3 that did not end has only ESC O");
            require(
                decoded.ending != Ending::beforeByte || decoded.next < 0x20 || decoded.next > 0x7E,
                "SS3 ends only in front of a byte that cannot be its last");
        }
        return;
    }
    if (!startsCharacter(body.first(1))) {
        require(body.size() == 1 && decoded.ending == Ending::ownByte,
                "a byte that starts no character is a key of its own");
        return;
    }
    switch (decoded.ending) {
        case Ending::ownByte:
            require(wholeCharacter(body).has_value(), "a character ends with its last byte");
            break;
        case Ending::beforeByte: {
            std::vector<std::uint8_t> longer = withNext(body, decoded.next);
            require(startsCharacter(body) && !startsCharacter(longer),
                    "a character ends early only in front of a byte that cannot go on");
            break;
        }
        case Ending::waitRanOut:
            require(startsCharacter(body) && !wholeCharacter(body),
                    "only an unfinished character waits for its rest");
            break;
    }
}

void checkKey(const DecodedKey& decoded) {
    const Key key = decoded.key;
    std::span<const std::uint8_t> bytes = decoded.bytes;
    require(!bytes.empty(), "a key is made of at least one byte");
    if (key.kind == Key::Kind::noCharacter) {
        require(key.byte == 0, "a key without a character carries no byte");
    }
    checkSequenceEnd(decoded);
    if (bytes[0] == Escape) {
        if (bytes.size() == 1) {
            require(key == Key::of(Escape), "a lone ESC is Esc");
        } else {
            require(key == Key::none(), "ESC sequences and strings are keys without a character");
        }
        return;
    }
    if (bytes.size() == 1 && (bytes[0] < 0x80 || decoded.ending == Ending::ownByte)) {
        std::uint8_t byte = bytes[0];
        if (byte == 0x0A) {
            require(key == Key::of(0x0D), "LF is Enter");
        } else if (byte == 0x7F) {
            require(key == Key::of(0x08), "DEL is Backspace");
        } else if (byte < 0x80) {
            require(key == Key::of(byte), "an ASCII byte is its own key");
        } else {
            require(key == Key::none(), "a byte that starts no character is dropped");
        }
        return;
    }
    std::optional<char32_t> character =
        decoded.ending == Ending::ownByte ? wholeCharacter(bytes) : std::nullopt;
    std::optional<std::uint8_t> expected = character ? typedByte(*character) : std::nullopt;
    if (expected) {
        require(key == Key::of(*expected), "a character with a glyph arrives as its byte");
    } else {
        require(key == Key::none(), "unfinished input and characters without a glyph are dropped");
    }
    if (key.kind == Key::Kind::byte) {
        require(key.byte >= 0x20, "a typed character never acts as a control key");
    }
}

std::vector<DecodedKey> decodeByteByByte(std::span<const std::uint8_t> input) {
    std::vector<DecodedKey> keys;
    KeyDecoder decoder;
    std::size_t start = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (!isMidSequence(decoder)) {
            start = i;
        }
        DecodeStep step = feedKeyByte(decoder, input[i]);
        for (int refusals = 0; !step.consumed; ++refusals) {
            require(refusals < 2, "a byte is looked at afresh at most twice");
            require(start < i, "a byte that begins a key is always taken");
            require(step.key.has_value(), "a byte that cannot go on ends the sequence with a key");
            // The decoder is at rest, or holds the ESC that the byte follows.
            bool holdsEscape = isMidSequence(decoder);
            require(!holdsEscape || (decoder.state == KeyDecoder::State::escape &&
                                     input[i - 1] == Escape && i - 1 > start),
                    "after a refused byte the decoder holds at most the ESC before it");
            std::size_t end = holdsEscape ? i - 1 : i;
            keys.push_back({*step.key, input.subspan(start, end - start), Ending::beforeByte,
                            holdsEscape ? Escape : input[i]});
            start = end;
            step = feedKeyByte(decoder, input[i]);
        }
        require(step.key.has_value() != isMidSequence(decoder),
                "a byte either ends a key or leaves a sequence open");
        if (step.key) {
            keys.push_back({*step.key, input.subspan(start, i + 1 - start), Ending::ownByte, 0});
        }
    }
    bool open = isMidSequence(decoder);
    std::optional<Key> last = expireKeySequence(decoder);
    require(last.has_value() == open, "the wait running out ends an open sequence, and only one");
    if (last) {
        keys.push_back({*last, input.subspan(start), Ending::waitRanOut, 0});
    }
    require(!isMidSequence(decoder), "the wait running out closes every sequence");
    return keys;
}

// A terminal that has the whole input at once: a brief wait finds the next
// byte at once, and only when none is left does it run out.
class WholeInput final : public TerminalPort {
public:
    explicit WholeInput(std::span<const std::uint8_t> input) : input_(input) {}

    ByteRead readByte(ReadWait wait) override {
        ++reads;
        if (next_ < input_.size()) {
            return {ByteRead::Status::byte, input_[next_++]};
        }
        return {wait == ReadWait::briefly ? ByteRead::Status::timedOut : ByteRead::Status::lost, 0};
    }
    bool write(std::string_view) override { return true; }
    int screenWidth() override { return 80; }
    int screenRows() override { return 25; }
    bool inputPending() override { return next_ < input_.size(); }
    bool breakPending() override { return false; }
    void discardTypedAhead() override {}
    void stopReadingAhead() override {}

    std::size_t reads = 0;

private:
    std::span<const std::uint8_t> input_;
    std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    std::vector<DecodedKey> keys = decodeByteByByte(input);
    std::size_t covered = 0;
    for (const DecodedKey& decoded : keys) {
        require(decoded.bytes.data() == data + covered, "keys follow each other without a gap");
        covered += decoded.bytes.size();
        checkKey(decoded);
    }
    require(covered == size, "every byte is part of exactly one key");

    WholeInput terminal(input);
    KeyReader reader;
    std::size_t index = 0;
    for (;;) {
        KeyRead read = readKey(terminal, reader);
        // One read per byte, and at the end one wait that runs out and one that finds the end.
        require(terminal.reads <= size + 2, "each byte is read from the terminal once");
        if (read.status == KeyRead::Status::lost) {
            break;
        }
        require(read.status == KeyRead::Status::key, "nothing but keys from a quiet terminal");
        require(index < keys.size() && read.key == keys[index].key,
                "read whole, the input gives the keys it gives byte by byte");
        ++index;
    }
    require(index == keys.size(), "no key is lost when the input is read whole");
    return 0;
}

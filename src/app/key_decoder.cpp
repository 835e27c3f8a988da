#include "app/key_decoder.hpp"

#include "app/terminal_charset.hpp"
#include "text/control_bytes.hpp"
#include "text/cp437.hpp"
#include "text/typed_characters.hpp"
#include "text/utf8_lead.hpp"

namespace vigenere {

namespace {

using State = KeyDecoder::State;

DecodeStep consumed(std::optional<Key> key = std::nullopt) { return {key, true}; }

// The sequence ends before this byte, which is then looked at afresh.
DecodeStep endsBefore(KeyDecoder& decoder, Key key) {
    decoder = KeyDecoder{};
    return {key, false};
}

DecodeStep finished(KeyDecoder& decoder, Key key) {
    decoder = KeyDecoder{};
    return {key, true};
}

// Starts a UTF-8 character at its lead byte; false for a byte that cannot lead one.
bool startCharacter(KeyDecoder& decoder, std::uint8_t lead) {
    Utf8Lead promise = utf8LeadOf(lead);
    if (promise.continuations == 0) {
        return false;
    }
    decoder.state = State::utf8;
    decoder.continuationsLeft = promise.continuations;
    decoder.nextLow = promise.firstLow;
    decoder.nextHigh = promise.firstHigh;
    decoder.codePoint = promise.bits;
    return true;
}

DecodeStep fromGround(KeyDecoder& decoder, std::uint8_t byte) {
    if (byte == EscapeByte) {
        decoder.state = State::escape;
        return consumed();
    }
    if (byte == ControlByte::LineFeed) {
        return consumed(Key::of(EnterByte));  // Enter typed while the terminal was in line mode
    }
    if (byte == ControlByte::Delete) {
        return consumed(Key::of(BackspaceByte));
    }
    if (byte < 0x80) {
        return consumed(Key::of(byte));
    }
    if (const SingleByteCharset* charset = singleByteTerminalCharset()) {
        std::uint8_t typed = charset->typedBytes[byte];
        return consumed(typed == NoTypedCharacter ? Key::none() : Key::of(typed));
    }
    if (startCharacter(decoder, byte)) {
        return consumed();
    }
    return consumed(Key::none());  // a byte that no UTF-8 character starts with
}

bool startsControlString(std::uint8_t byte) {
    // OSC, DCS, APC, PM and SOS: strings a terminal or a paste may send.
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

DecodeStep afterEscape(KeyDecoder& decoder, std::uint8_t byte) {
    if (byte == '[') {
        decoder.state = State::csi;
        return consumed();
    }
    if (byte == 'O') {
        decoder.state = State::ss3;
        return consumed();
    }
    if (startsControlString(byte)) {
        decoder.state = State::controlString;
        return consumed();
    }
    // Esc, and the byte is a key of its own: Esc followed at once by a key
    // (tmux and GNU screen join the two) and Alt+key from a terminal that
    // sends ESC first both remove the line and then type the key.
    return endsBefore(decoder, Key::of(EscapeByte));
}

DecodeStep inCsi(KeyDecoder& decoder, std::uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x3F) {
        // Parameter and intermediate bytes: however many come, the whole
        // sequence is one key without a character, up to its final byte.
        decoder.csiHasBytes = true;
        return consumed();
    }
    if (byte == 'M' && !decoder.csiHasBytes) {
        // A mouse report in the X10 or normal form: three report characters follow.
        decoder.state = State::mouseReport;
        decoder.reportCharactersLeft = 3;
        return consumed();
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        return finished(decoder, Key::none());
    }
    return endsBefore(decoder, Key::none());
}

DecodeStep inSs3(KeyDecoder& decoder, std::uint8_t byte) {
    // One byte completes the sequence: ESC O P is a single key without a character.
    if (byte >= 0x20 && byte <= 0x7E) {
        return finished(decoder, Key::none());
    }
    return endsBefore(decoder, Key::none());
}

bool isContinuationByte(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// Each report character is one byte from 0x20 up, or, in the UTF-8 form of
// the report, a two-byte character. No control byte is part of a report.
DecodeStep inMouseReport(KeyDecoder& decoder, std::uint8_t byte) {
    if (decoder.reportLeadOpen) {
        decoder.reportLeadOpen = false;
        if (isContinuationByte(byte)) {
            return decoder.reportCharactersLeft == 0 ? finished(decoder, Key::none()) : consumed();
        }
        if (decoder.reportCharactersLeft == 0) {
            return endsBefore(decoder, Key::none());
        }
    }
    if (byte < 0x20) {
        return endsBefore(decoder, Key::none());
    }
    --decoder.reportCharactersLeft;
    if (byte >= 0xC2 && byte <= 0xDF) {
        decoder.reportLeadOpen = true;
        return consumed();
    }
    return decoder.reportCharactersLeft == 0 ? finished(decoder, Key::none()) : consumed();
}

// Nothing of a control string is kept, so however long it runs it costs no
// room: the rest of an overlong one is dropped as its start was.
DecodeStep inControlString(KeyDecoder& decoder, std::uint8_t byte) {
    if (byte == ControlByte::Bell) {
        return finished(decoder, Key::none());
    }
    if (byte == EscapeByte) {
        decoder.state = State::controlStringEscape;
        return consumed();
    }
    if ((byte >= 0x20 && byte <= 0x7E) || byte >= 0x80) {
        return consumed();
    }
    return endsBefore(decoder, Key::none());
}

DecodeStep afterControlStringEscape(KeyDecoder& decoder, std::uint8_t byte) {
    if (byte == '\\') {
        return finished(decoder, Key::none());  // ST
    }
    // Not the terminator: the string ended before this ESC, which begins
    // afresh and takes the byte as the one after it.
    decoder = KeyDecoder{};
    decoder.state = State::escape;
    return {Key::none(), false};
}

DecodeStep inCharacter(KeyDecoder& decoder, std::uint8_t byte) {
    if (byte < decoder.nextLow || byte > decoder.nextHigh) {
        return endsBefore(decoder, Key::none());
    }
    decoder.codePoint = (decoder.codePoint << 6) | static_cast<char32_t>(byte & 0x3F);
    decoder.nextLow = 0x80;
    decoder.nextHigh = 0xBF;
    if (--decoder.continuationsLeft > 0) {
        return consumed();
    }
    std::optional<std::uint8_t> typed = cp437ByteOfTypedCharacter(decoder.codePoint);
    return finished(decoder, typed ? Key::of(*typed) : Key::none());
}

}  // namespace

DecodeStep feedKeyByte(KeyDecoder& decoder, std::uint8_t byte) {
    switch (decoder.state) {
        case State::ground:
            return fromGround(decoder, byte);
        case State::escape:
            return afterEscape(decoder, byte);
        case State::csi:
            return inCsi(decoder, byte);
        case State::ss3:
            return inSs3(decoder, byte);
        case State::mouseReport:
            return inMouseReport(decoder, byte);
        case State::controlString:
            return inControlString(decoder, byte);
        case State::controlStringEscape:
            return afterControlStringEscape(decoder, byte);
        case State::utf8:
            return inCharacter(decoder, byte);
    }
    return endsBefore(decoder, Key::none());
}

std::optional<Key> expireKeySequence(KeyDecoder& decoder) {
    // Copied first, because the reset on the next line wipes it.
    State state = decoder.state;
    decoder = KeyDecoder{};
    switch (state) {
        case State::ground:
            return std::nullopt;
        case State::escape:
            return Key::of(EscapeByte);
        default:
            return Key::none();
    }
}

}  // namespace vigenere

/*
 * Loops until there is something to report: each round takes the held-over byte or reads one from
 * the terminal, feeds it to the decoder, and returns at the first key or terminal notice. Decoder
 * state and held byte live in the reader, so a sequence can span calls.
 */
#include "app/key_reader.hpp"

namespace vigenere {

KeyRead readKey(TerminalPort& terminal, KeyReader& reader, OutputBuffer* drawn) {
    for (;;) {
        std::uint8_t byte = 0;
        if (reader.hasPending) {
            reader.hasPending = false;
            byte = reader.pending;
        } else {
            // While input is pending the write is put off, so echoes gather.
            if (drawn != nullptr && drawn->size > 0 && !terminal.inputPending()) {
                bool written = terminal.write(drawn->view());
                drawn->size = 0;
                if (!written) {
                    return {KeyRead::Status::lost, Key::none()};
                }
            }
            ByteRead read = terminal.readByte(isMidSequence(reader.decoder) ? ReadWait::briefly
                                                                            : ReadWait::untilKey);
            switch (read.status) {
                case ByteRead::Status::breakKey:
                    return {KeyRead::Status::breakKey, Key::none()};
                case ByteRead::Status::lost:
                    return {KeyRead::Status::lost, Key::none()};
                case ByteRead::Status::resumed:
                    return {KeyRead::Status::resumed, Key::none()};
                case ByteRead::Status::resized:
                    return {KeyRead::Status::resized, Key::none()};
                case ByteRead::Status::timedOut:
                    if (std::optional<Key> key = expireKeySequence(reader.decoder)) {
                        return {KeyRead::Status::key, *key};
                    }
                    continue;
                case ByteRead::Status::byte:
                    byte = read.byte;
                    break;
            }
        }
        DecodeStep step = feedKeyByte(reader.decoder, byte);
        // ESC then 'a': the decoder answers Esc without consuming 'a', which is held here and
        // becomes the next call's key before the terminal is read again.
        if (!step.consumed) {
            reader.hasPending = true;
            reader.pending = byte;
        }
        if (step.key) {
            return {KeyRead::Status::key, *step.key};
        }
    }
}

}  // namespace vigenere

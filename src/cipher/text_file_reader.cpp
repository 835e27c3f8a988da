/*
 * Serves a file's bytes singly or by line from one buffer. readByte and skipLine both call
 * refillIfSpent and then hasByte, since a refill can succeed and still bring nothing. openFile
 * must succeed before either is used, and closeFile gives up the handle.
 */
#include "cipher/text_file_reader.hpp"

#include "text/control_bytes.hpp"

namespace vigenere {

namespace {

// Makes a byte available unless the file has ended; a failed refill leaves the
// buffer empty.
ResultCode refillIfSpent(TextFileReader& reader) {
    if (reader.position < reader.end || reader.atEnd) {
        return Success;
    }
    FileRead got = reader.port->read(reader.handle, reader.buffer);
    // Adds the spent block's length before end is overwritten: after a full first block, 0 + 128,
    // so offsetOf keeps counting from the file's start.
    reader.bufferOffset += reader.end;
    reader.position = 0;
    if (got.code != Success) {
        reader.end = 0;
        return got.code;
    }
    reader.end = static_cast<std::uint16_t>(got.count);
    reader.atEnd = got.count == 0;
    return Success;
}

bool hasByte(const TextFileReader& reader) { return reader.position < reader.end; }

}  // namespace

FileOpen openFile(TextFileReader& reader, FilePort& port, std::string_view name) {
    FileOpen opened = port.openForReading(name);
    if (opened.code == Success) {
        // A failed open leaves the reader's earlier state untouched.
        reader = TextFileReader{};
        reader.port = &port;
        reader.handle = opened.handle;
    }
    return opened;
}

ByteResult readByte(TextFileReader& reader) {
    ResultCode code = refillIfSpent(reader);
    if (code != Success || !hasByte(reader)) {
        return {EndOfFileByte, code};
    }
    return {reader.buffer[reader.position++], Success};
}

ResultCode skipLine(TextFileReader& reader) {
    for (;;) {
        ResultCode code = refillIfSpent(reader);
        if (code != Success || !hasByte(reader)) {
            return code;
        }
        std::uint8_t byte = reader.buffer[reader.position];
        // The 0x1A stays unconsumed, so a following readByte returns it and another skipLine does
        // not move.
        if (byte == EndOfFileByte) {
            return Success;
        }
        ++reader.position;
        if (byte == ControlByte::CarriageReturn) {
            // The LF may be the first byte of the next block.
            code = refillIfSpent(reader);
            // A lone CR ends the line too; the byte after it is left for the next read.
            if (code == Success && hasByte(reader) &&
                reader.buffer[reader.position] == ControlByte::LineFeed) {
                ++reader.position;
            }
            return code;
        }
    }
}

ResultCode closeFile(TextFileReader& reader) {
    ResultCode code = reader.port->close(reader.handle);
    reader.handle = -1;
    return code;
}

}  // namespace vigenere

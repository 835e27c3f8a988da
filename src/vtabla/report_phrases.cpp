/*
 * Builds short report phrases by appending their pieces to the caller's Writer in reading order.
 */
#include "vtabla/report_phrases.hpp"

namespace vtabla {

void putCount(Writer& out, std::uint64_t count, std::string_view one, std::string_view many) {
    putNumber(out, count);
    put(out, " ");
    // Zero takes the plural form, as in "0 lines".
    put(out, count == 1 ? one : many);
}

void putRangeJoin(Writer& out, std::int64_t first, std::int64_t last) {
    // Equal ends also give " to ".
    put(out, last == first + 1 ? " and " : " to ");
}

void putCell(Writer& out, const Place& place) {
    put(out, "row ");
    putLetter(out, place.row);
    put(out, ", column ");
    putLetter(out, place.column);
}

}  // namespace vtabla

#pragma once
// The runner's JSON writer. Every record has a text form (compact JSON appended to a buffer, keys in
// declaration order) and a tree form (a JSON value whose objects are written with their keys in
// ascending byte order). Both forms come from the record's one field list (Boost.Describe).
//
// Strings are written compact: only the quotation mark, the reverse solidus and U+0000 to U+001F are
// escaped; everything else, U+007F and non-ASCII included, goes out as raw UTF-8. A byte that does not
// start a valid UTF-8 sequence is written as U+FFFD, so the text is always valid UTF-8 and writing never
// fails. The size fitting in the protocol module counts exactly these bytes.
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

// One step of a UTF-8 walk: the bytes the unit takes in the input and the bytes it takes once written
// as the body of a JSON string.
struct Unit {
    std::size_t input = 1;
    std::size_t written = 1;
    bool newline = false;
};
// The unit that starts at `at` (which must be below text.size()).
Unit unit_at(std::string_view text, std::size_t at);
// The unit that ends at `end` (which must be above 0), for walking a text backwards.
Unit unit_before(std::string_view text, std::size_t end);

// The length of the valid UTF-8 sequence at `at` (below text.size()), or 0 when the byte there does not
// start one: overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// Appends `text` as a JSON string, quotation marks included.
void write_string(std::string& out, std::string_view text);
// Appends a double: the shortest digits that read back as the same double, written out plainly with a
// fraction part (85.0, 0.5, 100000.0, 0.000001); an exponent only from 1e16 up and below 1e-6 (1e16,
// 1.5e300, 1.5e-7). Null when it is not finite.
void write_double(std::string& out, double value);
// Appends a JSON tree with every object's keys in ascending byte order.
void write_tree(std::string& out, const boost::json::value& value);
std::string tree_text(const boost::json::value& value);

}  // namespace wire

#include <TarvoKit/Wire/Strict/JSONText.h>
#include <TarvoKit/Wire/Strict/Write.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace wire {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

std::size_t ascii_written(unsigned char c) {
    if (c == '"' || c == '\\') return 2;
    if (c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r') return 2;
    if (c < 0x20) return 6;
    return 1;
}

// Whether any of the eight bytes of `word` must be escaped or is not ASCII: below 0x20, a quote, a
// backslash or 0x80 and above. Exact, though it does not say which byte.
constexpr bool needs_care(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const auto zero_byte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
    return ((below_space | zero_byte(word ^ (ones * '"')) | zero_byte(word ^ (ones * '\\')) | word) & highs) != 0;
}

// The end of the run of bytes from `at` on that are written as they are, eight at a time while it lasts.
std::size_t plain_run_end(std::string_view text, std::size_t at) {
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (needs_care(word)) break;
    }
    for (; at < text.size(); ++at) {
        const auto d = static_cast<unsigned char>(text[at]);
        if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
    }
    return at;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

Unit unit_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {1, ascii_written(lead), lead == '\n'};
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 0) return {1, replacement.size(), false};
    return {length, length, false};
}

Unit unit_before(std::string_view text, std::size_t end) {
    // A valid sequence is at most four bytes long; try the longest start first so that a continuation
    // byte is never taken on its own when it belongs to a character.
    for (std::size_t length = std::min<std::size_t>(4, end); length >= 2; --length) {
        const std::size_t start = end - length;
        if (utf8_sequence_length(text, start) == length) return {length, length, false};
    }
    return unit_at(text, end - 1);
}

void write_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    // Most strings are written as they are; room for that case up front keeps a long one (a body
    // piece of a quarter megabyte) from being moved as the text grows.
    if (out.capacity() - out.size() < text.size() + 2) out.reserve(std::max(out.size() + text.size() + 2, 2 * out.capacity()));
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            const std::size_t run = plain_run_end(text, at + 1);
            out.append(text.substr(at, run - at));
            at = run;
            continue;
        }
        if (c < 0x80) {
            out.push_back('\\');
            switch (c) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '\b': out.push_back('b'); break;
                case '\t': out.push_back('t'); break;
                case '\n': out.push_back('n'); break;
                case '\f': out.push_back('f'); break;
                case '\r': out.push_back('r'); break;
                default:
                    out.append("u00");
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0xF]);
            }
            ++at;
            continue;
        }
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            out.append(replacement);
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    out.push_back('"');
}

void write_double(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    // The shortest digits that read back as the same double, and the power of ten of the first one.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    if (text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    std::string digits(text.substr(0, e));
    std::erase(digits, '.');
    std::string_view power_text = text.substr(e + 1);
    if (power_text.front() == '+') power_text.remove_prefix(1);
    int power = 0;
    std::from_chars(power_text.data(), power_text.data() + power_text.size(), power);

    // Up to sixteen digits before the point are written out; from 1e16 on the plain form would only
    // pad the digits with zeros, and the exponent (without a plus sign) is the shorter one.
    if (power < -6 || power >= 16) {
        out.push_back(digits.front());
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out.push_back('e');
        out.append(std::to_string(power));
    } else if (power < 0) {
        out.append("0.").append(static_cast<std::size_t>(-power - 1), '0').append(digits);
    } else {
        const auto point = static_cast<std::size_t>(power) + 1;
        if (digits.size() <= point) out.append(digits).append(point - digits.size(), '0').append(".0");
        else out.append(digits, 0, point).append(".").append(digits, point);
    }
}

void write_tree(std::string& out, const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null: out.append("null"); return;
        case boost::json::kind::bool_: out.append(value.get_bool() ? "true" : "false"); return;
        case boost::json::kind::int64: out.append(std::to_string(value.get_int64())); return;
        case boost::json::kind::uint64: out.append(std::to_string(value.get_uint64())); return;
        case boost::json::kind::double_: write_double(out, value.get_double()); return;
        case boost::json::kind::string: {
            const auto& s = value.get_string();
            write_string(out, std::string_view(s.data(), s.size()));
            return;
        }
        case boost::json::kind::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& item : value.get_array()) {
                if (!first) out.push_back(',');
                first = false;
                write_tree(out, item);
            }
            out.push_back(']');
            return;
        }
        case boost::json::kind::object: {
            const auto& object = value.get_object();
            std::vector<const boost::json::key_value_pair*> members;
            members.reserve(object.size());
            for (const auto& member : object) members.push_back(&member);
            std::sort(members.begin(), members.end(),
                      [](auto* a, auto* b) { return std::string_view(a->key()) < std::string_view(b->key()); });
            out.push_back('{');
            bool first = true;
            for (const auto* member : members) {
                if (!first) out.push_back(',');
                first = false;
                write_string(out, std::string_view(member->key()));
                out.push_back(':');
                write_tree(out, member->value());
            }
            out.push_back('}');
            return;
        }
    }
}

std::string tree_text(const boost::json::value& value) {
    std::string out;
    out.reserve(128);
    write_tree(out, value);
    return out;
}

boost::json::value json_of(const Wire::JSONValue& value) {
    using Kind = Wire::JSONValue::Kind;
    switch (value.kind()) {
        case Kind::null: return nullptr;
        case Kind::bool_: return *value.asBool();
        case Kind::number:
            return std::visit(
                [](auto number) -> boost::json::value {
                    if constexpr (std::is_same_v<decltype(number), double>)
                        if (!std::isfinite(number)) return nullptr;
                    return number;
                },
                value.asNumber()->storage());
        case Kind::string: return boost::json::string(*value.asString());
        case Kind::array: {
            boost::json::array array;
            array.reserve(value.asArray()->size());
            for (const auto& item : *value.asArray()) array.push_back(json_of(item));
            return array;
        }
        case Kind::object: {
            boost::json::object object;
            for (const auto& [key, member] : *value.asObject()) object[key] = json_of(member);
            return object;
        }
    }
    return nullptr;
}

}  // namespace wire

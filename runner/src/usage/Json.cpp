#include "usage/Json.h"

#include <cmath>
#include <limits>

namespace usage::json {

const boost::json::value* at(const boost::json::value& value, std::string_view pointer) {
    boost::system::error_code ec;
    const auto* found = value.find_pointer(pointer, ec);
    return ec ? nullptr : found;
}

const boost::json::value* member(const boost::json::value& value, std::string_view key) {
    const auto* object = value.if_object();
    return object != nullptr ? object->if_contains(key) : nullptr;
}

std::optional<double> finite(const boost::json::value* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double number = value->to_number<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::uint64_t> whole(const boost::json::value* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_uint64()) return value->get_uint64();
    if (value->is_int64() && value->get_int64() >= 0) return static_cast<std::uint64_t>(value->get_int64());
    return std::nullopt;
}

std::optional<std::string> text(const boost::json::value* value) {
    if (value == nullptr || !value->is_string() || value->get_string().empty()) return std::nullopt;
    return std::string(value->get_string());
}

std::string first_chars(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size(); ++end) {
        const bool starts_character = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts_character && chars++ == count) break;
    }
    return std::string(text.substr(0, end));
}

std::optional<std::uint64_t> seconds_to_ms(const boost::json::value* value) {
    const auto seconds = finite(value);
    if (!seconds || *seconds <= 0) return std::nullopt;
    const double ms = *seconds * 1000;
    constexpr double top = 18446744073709551615.0;
    if (ms >= top) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}

}  // namespace usage::json

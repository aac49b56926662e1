#pragma once
// Session ids and other UUIDs: 16 bytes, written as 36 lower-case hyphenated characters.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Reads the hyphenated form, the same in braces, the same after "urn:uuid:", or 32 bare digits standing
    // alone; hexadecimal digits in either case.
    static std::optional<Uuid> parse(std::string_view text);
    // A fresh random (version 4) UUID.
    static Uuid v4();

    // 8-4-4-4-12 lower-case hexadecimal.
    std::string text() const;
    // 32 lower-case hexadecimal digits without hyphens.
    std::string simple() const;

    auto operator<=>(const Uuid&) const = default;
};

}  // namespace wire

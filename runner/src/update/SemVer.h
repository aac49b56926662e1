#pragma once
// Release versions: major.minor.patch with optional pre-release ("-rc.1") and build ("+abc") parts.
// Ordered by precedence (a pre-release ranks below its release), with build metadata as the last
// tie-break (none ranks lowest), so that two different releases never compare equal.
#include "base/Errors.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace update {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre;
    std::vector<std::string> build;

    static errors::Result<SemVer> parse(std::string_view text);
    std::string text() const;

    std::strong_ordering operator<=>(const SemVer& other) const;
    bool operator==(const SemVer& other) const = default;
};

}  // namespace update

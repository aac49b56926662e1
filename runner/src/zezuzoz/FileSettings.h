#pragma once
// The repository's own settings file, ".zezuzoz.toml": read whole or not at all.
#include "base/Errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zezuzoz {

inline constexpr std::string_view FILE_NAME = ".zezuzoz.toml";
// Files larger than this are refused without being read.
inline constexpr std::uint64_t FILE_LIMIT = 65'536;

// A setting written either as one text (one entry per line) or as a list of texts.
struct Lines {
    std::variant<std::string, std::vector<std::string>> value;

    // The entries, each trimmed of white space, empty ones dropped, order kept.
    std::vector<std::string> items() const;
    // The entries joined by line feeds.
    std::string text() const;
};

struct FileSettings {
    std::optional<Lines> setup;
    std::optional<Lines> test;
    std::optional<Lines> lint;
    std::optional<Lines> dev;
    std::optional<Lines> proof_kinds;
    std::optional<Lines> screens;
    std::optional<Lines> high_risk_paths;
    std::optional<std::uint64_t> max_diff_lines;
    std::optional<bool> auto_merge;
    std::optional<Lines> areas;
    std::optional<std::string> definition_of_done;

    // The whole document, or the TOML reader's description of why it isn't one (without its position).
    // A value of the wrong type anywhere fails the whole document.
    static errors::Result<FileSettings> parse(std::string_view text);
};

}  // namespace zezuzoz

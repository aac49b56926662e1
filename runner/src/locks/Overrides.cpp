#include "locks/Overrides.h"

#include "config/Config.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <spdlog/spdlog.h>
#include <toml++/toml.h>

namespace locks {

namespace {

std::optional<std::uint32_t> count_of(const toml::node& value) {
    const auto* number = value.as_integer();
    if (number == nullptr) return std::nullopt;
    const std::int64_t count = number->get();
    if (count < 0 || count > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(count), 1);
}

}  // namespace

std::optional<Overrides> parse_overrides(std::string_view text) {
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
    Overrides out;
    for (const auto& [key, value] : document)
        if (const auto count = count_of(value)) out[std::string(key.str())] = *count;
    return out;
}

Overrides load_overrides(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {};
    auto parsed = parse_overrides(text);
    if (!parsed) {
        spdlog::warn("locks.toml isn't valid TOML; ignoring it");
        return {};
    }
    return std::move(*parsed);
}

Overrides load_overrides() {
    const auto folder = config::dir();
    if (!folder) return {};
    return load_overrides(*folder / "locks.toml");
}

}  // namespace locks

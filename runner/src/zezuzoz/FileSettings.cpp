#include "zezuzoz/FileSettings.h"

#include "base/Text.h"

#include <fmt/format.h>
#include <toml++/toml.h>

namespace zezuzoz {

namespace {

using errors::Error;

// Each reader leaves `out` unset for an absent key and fails on a value of another type.
std::optional<Error> read_lines(const toml::table& doc, std::string_view key, std::optional<Lines>& out) {
    const toml::node* node = doc.get(key);
    if (!node) return std::nullopt;
    const auto mismatch = Error(fmt::format("data did not match any variant of untagged enum Lines for key `{}`", key));
    if (const auto* single = node->as_string()) {
        out = Lines{single->get()};
        return std::nullopt;
    }
    const auto* list = node->as_array();
    if (!list) return mismatch;
    std::vector<std::string> items;
    for (const auto& item : *list) {
        const auto* entry = item.as_string();
        if (!entry) return mismatch;
        items.push_back(entry->get());
    }
    out = Lines{std::move(items)};
    return std::nullopt;
}

std::optional<Error> wrong_type(std::string_view key, std::string_view expected) {
    return Error(fmt::format("invalid type for key `{}`: expected {}", key, expected));
}

}  // namespace

std::vector<std::string> Lines::items() const {
    std::vector<std::string> out;
    auto keep = [&](std::string_view entry) {
        auto trimmed = text::trim(entry);
        if (!trimmed.empty()) out.emplace_back(trimmed);
    };
    if (const auto* single = std::get_if<std::string>(&value))
        for (auto line : text::lines(*single)) keep(line);
    else
        for (const auto& entry : std::get<std::vector<std::string>>(value)) keep(entry);
    return out;
}

std::string Lines::text() const { return text::join(items(), "\n"); }

errors::Result<FileSettings> FileSettings::parse(std::string_view source) {
    toml::table doc;
    try {
        doc = toml::parse(source);
    } catch (const toml::parse_error& failure) {
        return Error(std::string(failure.description()));
    }

    FileSettings out;
    const std::pair<std::string_view, std::optional<Lines>*> lines[] = {
        {"setup", &out.setup},     {"test", &out.test},       {"lint", &out.lint},
        {"dev", &out.dev},         {"proof_kinds", &out.proof_kinds}, {"screens", &out.screens},
        {"high_risk_paths", &out.high_risk_paths}, {"areas", &out.areas},
    };
    for (const auto& [key, field] : lines)
        if (auto failure = read_lines(doc, key, *field)) return *failure;

    if (const auto* node = doc.get("max_diff_lines")) {
        const auto* number = node->as_integer();
        if (!number || number->get() < 0) return *wrong_type("max_diff_lines", "a whole number, 0 or more");
        out.max_diff_lines = static_cast<std::uint64_t>(number->get());
    }
    if (const auto* node = doc.get("auto_merge")) {
        const auto* flag = node->as_boolean();
        if (!flag) return *wrong_type("auto_merge", "a boolean");
        out.auto_merge = flag->get();
    }
    if (const auto* node = doc.get("definition_of_done")) {
        const auto* words = node->as_string();
        if (!words) return *wrong_type("definition_of_done", "a string");
        out.definition_of_done = words->get();
    }
    return out;
}

}  // namespace zezuzoz

#include "mcp/Arguments.h"

#include "base/Text.h"
#include "base/TextSpace.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <cmath>
#include <fmt/format.h>

namespace mcp {

namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";
constexpr double kLargestNoteVersion = 9007199254740991.0;

// A JSON number's value when it is whole and within [low, high].
std::optional<double> whole_within(const boost::json::value& value, double low, double high) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.to_number<double>();
    if (!std::isfinite(number) || std::floor(number) != number || number < low || number > high) return std::nullopt;
    return number;
}

// b-, letters a-z and digits, "-", digits, and nothing else.
bool is_block_id(std::string_view text) {
    if (!text.starts_with("b-")) return false;
    text.remove_prefix(2);
    const auto dash = text.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == text.size()) return false;
    for (const char c : text.substr(0, dash))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    for (const char c : text.substr(dash + 1))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<std::string> canonical_uuid(std::string_view text) {
    std::string spelled(text);
    if (spelled.size() >= kUrnPrefix.size() && text::lower(spelled.substr(0, kUrnPrefix.size())) == kUrnPrefix)
        spelled.replace(0, kUrnPrefix.size(), kUrnPrefix);
    const auto uuid = wire::Uuid::parse(spelled);
    if (!uuid) return std::nullopt;
    return uuid->text();
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string trimmed(std::string_view text) { return std::string(text::trim_space(text)); }

std::optional<std::string> trimmed_unless_blank(const std::optional<std::string>& text) {
    if (!text || text::is_blank(*text)) return std::nullopt;
    return trimmed(*text);
}

void Arguments::fail(std::string message) {
    if (!m_fault) m_fault = std::move(message);
}

const boost::json::value* Arguments::given(std::string_view key) const {
    const auto* value = m_given.if_contains(key);
    return value && !value->is_null() ? value : nullptr;
}

void Arguments::put(std::string_view key, const std::optional<std::string>& value) {
    if (value) m_out[key] = *value;
}

std::optional<std::string> Arguments::text(std::string_view key, std::size_t limit, Need need) {
    if (failed()) return std::nullopt;
    const auto* value = given(key);
    if (!value) {
        if (need == Need::required) fail(fmt::format("{} is required.", key));
        return std::nullopt;
    }
    if (!value->is_string()) {
        fail(fmt::format("{} must be a string.", key));
        return std::nullopt;
    }
    const std::string_view text = value->get_string();
    if (need == Need::required && text::is_blank(text)) {
        fail(fmt::format("{} can't be empty.", key));
        return std::nullopt;
    }
    if (characters(text) > limit) {
        fail(fmt::format("{} is too long (at most {} characters).", key, limit));
        return std::nullopt;
    }
    return std::string(text);
}

std::optional<std::string> Arguments::plain_string(std::string_view key, std::size_t limit) {
    if (failed()) return std::nullopt;
    const auto* value = given(key);
    if (!value) {
        fail(fmt::format("{} is required.", key));
        return std::nullopt;
    }
    if (!value->is_string()) {
        fail(fmt::format("{} must be a string.", key));
        return std::nullopt;
    }
    const std::string_view text = value->get_string();
    if (characters(text) > limit) {
        fail(fmt::format("{} is too long (at most {} characters).", key, limit));
        return std::nullopt;
    }
    return std::string(text);
}

std::uint64_t Arguments::count(std::string_view key, std::uint64_t max, std::uint64_t fallback) {
    if (failed()) return fallback;
    const auto* value = given(key);
    if (!value) return fallback;
    const auto number = whole_within(*value, 1, static_cast<double>(max));
    if (!number) {
        fail(fmt::format("{} must be a whole number from {} to {}.", key, 1, max));
        return fallback;
    }
    return static_cast<std::uint64_t>(*number);
}

bool Arguments::flag(std::string_view key, bool fallback) {
    if (failed()) return fallback;
    const auto* value = given(key);
    if (!value) return fallback;
    if (!value->is_bool()) {
        fail(fmt::format("{} must be true or false.", key));
        return fallback;
    }
    return value->get_bool();
}

std::optional<std::string> Arguments::id(std::string_view key, std::string_view kind, std::string_view list_tool) {
    const auto text = this->text(key, 64, Need::required);
    if (!text) return std::nullopt;
    auto canonical = canonical_uuid(trimmed(*text));
    if (!canonical) fail(fmt::format("{} must be a {} id (a uuid) from {}.", key, kind, list_tool));
    return canonical;
}

std::optional<std::string> Arguments::session_id() { return id("id", "session", "list_sessions"); }

std::optional<std::string> Arguments::uuid_text(std::string_view key, std::string absent,
                                                std::string not_string, std::string not_uuid) {
    if (failed()) return std::nullopt;
    const auto* value = given(key);
    if (!value) {
        fail(std::move(absent));
        return std::nullopt;
    }
    if (!value->is_string()) {
        fail(std::move(not_string));
        return std::nullopt;
    }
    auto canonical = canonical_uuid(trimmed(value->get_string()));
    if (!canonical) fail(std::move(not_uuid));
    return canonical;
}

std::optional<std::string> Arguments::card_id() {
    constexpr std::string_view what = "the card's id, from list_cards or plan_card.";
    return uuid_text("id", fmt::format("id is required: {}", what),
                     fmt::format("id must be a string: {}", what),
                     "id must be a card id (a uuid) from list_cards or plan_card.");
}

std::optional<std::string> Arguments::task_id() {
    constexpr std::string_view what = "the task's id, from list_tasks or get_card.";
    return uuid_text("taskId", fmt::format("taskId is required: {}", what),
                     fmt::format("taskId must be a string: {}", what),
                     "taskId must be a task id (a uuid) from list_tasks or get_card.");
}

std::optional<std::uint64_t> Arguments::version() {
    if (failed()) return std::nullopt;
    const auto* value = given("version");
    if (!value) return std::nullopt;
    const auto number = whole_within(*value, 1, kLargestNoteVersion);
    if (!number) {
        fail("version must be the note's version from read_note (a whole number).");
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(*number);
}

std::optional<std::string> Arguments::block() {
    auto block = trimmed_unless_blank(text("block", 64, Need::optional));
    if (block && !is_block_id(*block)) {
        fail("block must be a block id like b-1x2y3z-7, from read_doc's <!-- block \u2026 --> markers.");
        return std::nullopt;
    }
    return block;
}

std::optional<std::string> Arguments::quote() {
    if (failed()) return std::nullopt;
    const auto* value = given("quote");
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        fail("quote must be a string.");
        return std::nullopt;
    }
    const std::string_view text = value->get_string();
    if (text.empty()) {
        fail("quote can't be empty: give the exact text, or leave it out.");
        return std::nullopt;
    }
    if (characters(text) > 2000) {
        fail("quote is too long (at most 2000 characters): quote a shorter part.");
        return std::nullopt;
    }
    return std::string(text);
}

}  // namespace mcp

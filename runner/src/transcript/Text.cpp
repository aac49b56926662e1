#include "transcript/Text.h"

#include "hooks/Pasted.h"
#include "base/TextSpace.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

namespace transcript {

namespace json = boost::json;

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::size_t kSummary = 200;
constexpr std::size_t kInputText = 2000;

bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The characters that start in the text. Each run of up to 255 bytes is counted in one byte, without an
// early exit, which the compiler turns into sums of many bytes at a time.
std::size_t starts_in(std::string_view text) {
    constexpr std::size_t kRun = 255;
    std::size_t starts = 0;
    while (!text.empty()) {
        const std::string_view run = text.substr(0, kRun);
        std::uint8_t run_starts = 0;
        for (const char c : run) run_starts += starts_character(c) ? 1 : 0;
        starts += run_starts;
        text.remove_prefix(run.size());
    }
    return starts;
}

// The walks below skip whole blocks of text while the character they look for lies beyond them.
constexpr std::size_t kBlock = 64;

// The byte offset where character `n` (counting from 0) starts; the text's size when it has no such character.
std::size_t offset_of(std::string_view text, std::size_t n) {
    std::size_t seen = 0;
    std::size_t at = 0;
    for (std::size_t starts; at + kBlock <= text.size() && seen + (starts = starts_in(text.substr(at, kBlock))) <= n;) {
        seen += starts;
        at += kBlock;
    }
    for (; at < text.size(); ++at) {
        if (!starts_character(text[at])) continue;
        if (seen == n) return at;
        ++seen;
    }
    return text.size();
}

// The byte offset of the character that starts the text's last `n` characters; its size when `n` is 0.
std::size_t offset_from_end(std::string_view text, std::size_t n) {
    std::size_t at = text.size();
    std::size_t seen = 0;
    for (std::size_t starts; at >= kBlock && seen + (starts = starts_in(text.substr(at - kBlock, kBlock))) < n;) {
        seen += starts;
        at -= kBlock;
    }
    while (seen < n && at > 0)
        if (starts_character(text[--at])) ++seen;
    return at;
}

// Whether the text has more than `max` characters.
bool longer_than(std::string_view text, std::size_t max) {
    // Every character takes at least one byte.
    if (text.size() <= max) return false;
    return starts_in(text) > max;
}

std::optional<std::string_view> tag_value(std::string_view text, std::string_view name) {
    const std::string open = "<" + std::string(name) + ">";
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t inner = start + open.size();
    const std::size_t end = text.find("</" + std::string(name) + ">", inner);
    if (end == std::string_view::npos) return std::nullopt;
    return text::trim_space(text.substr(inner, end - inner));
}

// The text, known to be longer than `max` characters, cut to its two ends around "\n…\n".
std::string cut_long(std::string_view text, std::size_t max) {
    const std::size_t half = max >= 3 ? (max - 3) / 2 : 0;
    std::string out(text.substr(0, offset_of(text, half)));
    out += '\n';
    out += kEllipsis;
    out += '\n';
    out += text.substr(offset_from_end(text, half));
    return out;
}

}  // namespace

const json::value* member(const json::value& value, std::string_view key) {
    const auto* object = value.if_object();
    return object != nullptr ? object->if_contains(key) : nullptr;
}

std::optional<std::uint64_t> whole(const json::value* value) {
    if (value == nullptr) return std::nullopt;
    if (const auto* n = value->if_uint64()) return *n;
    if (const auto* n = value->if_int64(); n != nullptr && *n >= 0) return static_cast<std::uint64_t>(*n);
    return std::nullopt;
}

std::optional<std::string> s(const json::value& value, std::string_view key) {
    const auto* found = member(value, key);
    if (found == nullptr || !found->is_string()) return std::nullopt;
    return std::string(found->get_string());
}

std::uint64_t u(const json::value& value, std::string_view key) { return whole(member(value, key)).value_or(0); }

std::pair<std::string, bool> cut(std::string_view text, std::size_t max) {
    if (!longer_than(text, max)) return {std::string(text), false};
    return {cut_long(text, max), true};
}

std::pair<std::string, bool> cut(std::string&& text, std::size_t max) {
    if (!longer_than(text, max)) return {std::move(text), false};
    return {cut_long(text, max), true};
}

std::string summarize(std::string_view text) {
    // Joins the words one by one and stops once the summary is known to be cut: a long record costs no
    // more than a short one.
    std::string joined;
    std::size_t count = 0;
    std::size_t at = 0;
    std::size_t start = 0;
    // Appends one byte; false, with the ellipsis added, at the first character past the summary's length.
    const auto push = [&](char c) {
        if (starts_character(c) && count++ == kSummary) {
            joined += kEllipsis;
            return false;
        }
        joined += c;
        return true;
    };
    const auto add_word = [&](std::string_view word) {
        if (!joined.empty() && !push(' ')) return false;
        for (const char c : word)
            if (!push(c)) return false;
        return true;
    };
    while (at < text.size()) {
        if (const std::size_t n = text::space_at(text, at)) {
            if (at > start && !add_word(text.substr(start, at - start))) return joined;
            at += n;
            start = at;
        } else {
            ++at;
        }
    }
    if (at > start) add_word(text.substr(start, at - start));
    return joined;
}

std::string content_text(const json::value& value) {
    if (const auto* string = value.if_string()) return std::string(*string);
    std::string out;
    if (const auto* array = value.if_array())
        for (const auto& element : *array) {
            if (const auto* string = element.if_string())
                out += *string;
            else if (const auto* inner = member(element, "text"); inner != nullptr && inner->is_string())
                out += inner->get_string();
        }
    return out;
}

std::string unpaste(std::string_view text) {
    if (text.find("pasted_content") == std::string_view::npos) return std::string(text);
    return hooks::strip_pasted(text);
}

std::optional<std::string> slash_command(std::string_view text) {
    const auto name = tag_value(text, "command-name");
    if (!name) return std::nullopt;
    std::string command(*name);
    if (!command.starts_with('/')) command.insert(0, "/");
    const auto args = tag_value(text, "command-args").value_or("");
    if (!args.empty()) {
        command += ' ';
        command += args;
    }
    return command;
}

json::value cut_input(const json::value& value) {
    switch (value.kind()) {
    case json::kind::string:
        return json::string(cut(value.get_string(), kInputText).first);
    case json::kind::array: {
        json::array out;
        out.reserve(value.get_array().size());
        for (const auto& element : value.get_array()) out.push_back(cut_input(element));
        return out;
    }
    case json::kind::object: {
        json::object out;
        out.reserve(value.get_object().size());
        for (const auto& [key, element] : value.get_object()) out.emplace(key, cut_input(element));
        return out;
    }
    default:
        // A copy of its own: the record's memory is reused for the next line.
        return json::value(value, json::storage_ptr());
    }
}

std::string_view first_line(std::string_view text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return text;
    text = text.substr(0, end);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

std::string Line::fallback_id() const { return std::string(session_text) + ":line:" + std::to_string(number); }

wire::SessionEvent turn(const Line& line, std::string id, wire::TurnState state,
                        std::optional<wire::TurnUsage> usage, std::optional<std::string> message) {
    auto event = make<wire::event::Turn>(line, std::move(id));
    event.state = state;
    event.usage = std::move(usage);
    event.message = std::move(message);
    return event;
}

wire::SessionEvent other(std::string id, const wire::Uuid& session, std::uint64_t at, std::string_view agent,
                         std::string kind, const json::value& record) {
    const std::string session_text = session.text();
    auto event = make<wire::event::Other>(Line{session, session_text, 0, at, agent}, std::move(id));
    event.kind = std::move(kind);
    event.summary = summarize(wire::tree_text(record));
    return event;
}

wire::SessionEvent invalid(std::string id, const wire::Uuid& session, std::uint64_t at, std::string_view agent,
                           std::string_view line) {
    const std::string session_text = session.text();
    auto event = make<wire::event::Other>(Line{session, session_text, 0, at, agent}, std::move(id));
    event.kind = "invalid";
    event.summary = summarize(line);
    return event;
}

}  // namespace transcript

#pragma once
// mcp::Arguments: reads an agent's tool arguments one rule at a time, in the order a tool lists them, and
// builds the cleaned-up object that is forwarded in their place. The first fault wins: once one is found,
// every later read does nothing and returns nothing, so a tool's checks read as a plain list of steps.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mcp {

enum class Need { optional, required };

// The canonical (lower-case, hyphenated) form of a UUID written in any usual form: 32 digits alone, or
// hyphenated: alone, in braces, or after "urn:uuid:" in any case.
std::optional<std::string> canonical_uuid(std::string_view text);
// Unicode scalar values in valid UTF-8.
std::size_t characters(std::string_view text);

class Arguments {
public:
    explicit Arguments(const boost::json::object& given) : m_given(given) {}

    bool failed() const { return m_fault.has_value(); }
    const std::optional<std::string>& fault() const { return m_fault; }
    // Records the fault, unless an earlier one was recorded.
    void fail(std::string message);

    // The member, or nullptr when it is missing or JSON null.
    const boost::json::value* given(std::string_view key) const;

    // The text rule: a string of at most `limit` characters, required ones not blank; the value as given.
    std::optional<std::string> text(std::string_view key, std::size_t limit, Need need);
    // A required string with no rule but its length; it may be empty or blank.
    std::optional<std::string> plain_string(std::string_view key, std::size_t limit);
    // A whole number from 1 to `max`, or `fallback` when absent.
    std::uint64_t count(std::string_view key, std::uint64_t max, std::uint64_t fallback);
    bool flag(std::string_view key, bool fallback);
    // A required text(64) whose trimmed value is a UUID; its canonical form.
    std::optional<std::string> id(std::string_view key, std::string_view kind, std::string_view list_tool);
    std::optional<std::string> session_id();
    std::optional<std::string> card_id();
    std::optional<std::string> task_id();
    // The version of a note: none, or a whole number from 1 to 2^53 - 1.
    std::optional<std::uint64_t> version();
    // A document block id, trimmed; none when absent or blank.
    std::optional<std::string> block();
    // A quoted passage of a document, as given; none when absent.
    std::optional<std::string> quote();

    boost::json::object& out() { return m_out; }
    void put(std::string_view key, boost::json::value value) { m_out[key] = std::move(value); }
    // Puts the value when there is one.
    void put(std::string_view key, const std::optional<std::string>& value);

private:
    std::optional<std::string> uuid_text(std::string_view key, std::string absent, std::string not_string,
                                         std::string not_uuid);

    const boost::json::object& m_given;
    boost::json::object m_out;
    std::optional<std::string> m_fault;
};

// Trimmed of Unicode white space.
std::string trimmed(std::string_view text);
// The trimmed text, or none when it is blank.
std::optional<std::string> trimmed_unless_blank(const std::optional<std::string>& text);

}  // namespace mcp

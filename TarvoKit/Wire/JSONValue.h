#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Wire {

// A JSON number kept as the JSON text gave it: whole numbers that fit stay exact 64-bit integers,
// every other number is a double. Payloads carried unchanged (tool arguments, results) must not
// lose digits above 2^53.
class JSONNumber {
public:
    JSONNumber(double value = 0) : m_value(value) {}
    JSONNumber(std::int64_t value) : m_value(value) {}
    JSONNumber(std::uint64_t value) : m_value(value) {}
    JSONNumber(int value) : m_value(std::int64_t{value}) {}

    double toDouble() const;
    bool isInteger() const { return !std::holds_alternative<double>(m_value); }
    const std::variant<std::int64_t, std::uint64_t, double>& storage() const { return m_value; }

    // Numbers compare by value, whichever form holds them.
    friend bool operator==(const JSONNumber& a, const JSONNumber& b);
    std::size_t hash() const;

private:
    std::variant<std::int64_t, std::uint64_t, double> m_value;
};

// A recursive JSON value for payloads whose shape the protocol leaves open.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue>;
    enum class Kind { null, bool_, number, string, array, object };

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : m_value(value) {}
    JSONValue(JSONNumber value) : m_value(value) {}
    JSONValue(double value) : m_value(JSONNumber(value)) {}
    JSONValue(int value) : m_value(JSONNumber(value)) {}
    JSONValue(std::int64_t value) : m_value(JSONNumber(value)) {}
    JSONValue(std::uint64_t value) : m_value(JSONNumber(value)) {}
    JSONValue(std::string value) : m_value(std::move(value)) {}
    JSONValue(const char* value) : m_value(std::string(value)) {}
    JSONValue(Array value) : m_value(std::move(value)) {}
    JSONValue(Object value) : m_value(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::null; }
    const bool* asBool() const { return std::get_if<bool>(&m_value); }
    const JSONNumber* asNumber() const { return std::get_if<JSONNumber>(&m_value); }
    const std::string* asString() const { return std::get_if<std::string>(&m_value); }
    const Array* asArray() const { return std::get_if<Array>(&m_value); }
    const Object* asObject() const { return std::get_if<Object>(&m_value); }
    // The member `key` of an object value, or nullptr.
    const JSONValue* member(const std::string& key) const;

    // Any JSON value converts; there is no failing input.
    static JSONValue fromJson(const boost::json::value& json);
    // Fails (returns false) only for a number that is not finite, which JSON cannot hold.
    bool toJson(boost::json::value& out) const;

    friend bool operator==(const JSONValue& a, const JSONValue& b) = default;
    std::size_t hash() const;

private:
    std::variant<std::nullptr_t, bool, JSONNumber, std::string, Array, Object> m_value;
};

} // namespace Wire

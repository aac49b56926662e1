#pragma once

#include <boost/container_hash/hash.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Wire {

// The wire name of a declared identifier: a trailing underscore only dodges a C++ keyword
// (`new_` is "new").
constexpr std::string_view wireName(std::string_view identifier)
{
    if (!identifier.empty() && identifier.back() == '_')
        identifier.remove_suffix(1);
    return identifier;
}

// Shared behaviour of every string enum of the protocol: named cases whose raw strings are their
// names, plus a catch-all that keeps any other string unchanged. Equality is by raw string.
template <class Derived, class Case>
class StringEnum {
public:
    StringEnum(Case value) : m_value(value) {}

    // Never fails: a string that names no case becomes the catch-all holding it.
    static Derived fromRaw(std::string_view raw)
    {
        const auto& names = rawNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == raw)
                return Derived(allCaseValues()[i]);
        return other(std::string(raw));
    }
    static Derived other(std::string raw)
    {
        Derived value(allCaseValues().front());
        value.m_value = std::move(raw);
        return value;
    }
    static const std::vector<Derived>& allCases()
    {
        static const std::vector<Derived> cases(allCaseValues().begin(), allCaseValues().end());
        return cases;
    }

    std::string_view rawValue() const
    {
        if (const auto* raw = std::get_if<std::string>(&m_value))
            return *raw;
        return rawNames()[indexOf(std::get<Case>(m_value))];
    }
    bool isOther() const { return std::holds_alternative<std::string>(m_value); }
    // The named case, or none for the catch-all.
    std::optional<Case> knownCase() const
    {
        if (const auto* value = std::get_if<Case>(&m_value))
            return *value;
        return std::nullopt;
    }

    friend bool operator==(const Derived& a, const Derived& b) { return a.rawValue() == b.rawValue(); }
    friend bool operator==(const Derived& a, Case b) { return a.rawValue() == Derived(b).rawValue(); }
    std::size_t hash() const { return boost::hash<std::string_view>{}(rawValue()); }

private:
    static const std::vector<Case>& allCaseValues()
    {
        static const std::vector<Case> values = [] {
            std::vector<Case> list;
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<Case>>(
                [&list](auto d) { list.push_back(d.value); });
            return list;
        }();
        return values;
    }
    static const std::vector<std::string_view>& rawNames()
    {
        static const std::vector<std::string_view> names = [] {
            std::vector<std::string_view> list;
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<Case>>(
                [&list](auto d) { list.push_back(wireName(d.name)); });
            return list;
        }();
        return names;
    }
    static std::size_t indexOf(Case value)
    {
        const auto& values = allCaseValues();
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] == value)
                return i;
        return 0;
    }

    std::variant<Case, std::string> m_value;
};

template <class T>
concept StringEnumType = requires(const T& value, std::string_view raw) {
    { T::fromRaw(raw) } -> std::same_as<T>;
    { value.rawValue() } -> std::same_as<std::string_view>;
};

} // namespace Wire

// Declares a string enum: `WIRE_STRING_ENUM(TaskState, drafting, planning)` gives `Wire::TaskState`
// with cases `TaskState::drafting`... Must be used inside namespace Wire.
#define WIRE_STRING_ENUM(Name, ...)                                                                \
    enum class Name##Case { __VA_ARGS__ };                                                         \
    BOOST_DESCRIBE_ENUM(Name##Case, __VA_ARGS__)                                                   \
    class Name : public ::Wire::StringEnum<Name, Name##Case> {                                    \
    public:                                                                                        \
        using StringEnum::StringEnum;                                                              \
        using enum Name##Case;                                                                     \
    };

#pragma once

#include <TarvoKit/Wire/FieldRules.h>
#include <TarvoKit/Wire/Text.h>

#include <boost/container_hash/hash.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wire {

// Shared behaviour of every string enum of the protocol: named cases whose raw strings are their
// names, plus a catch-all that keeps any other string unchanged. Equality is by raw string.
template <class Derived, class Case>
class StringEnum {
public:
    StringEnum(Case value) : m_case(value) {}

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
        value.m_other = Text(raw);
        value.m_isOther = true;
        return value;
    }
    static const std::vector<Derived>& allCases()
    {
        static const std::vector<Derived> cases(allCaseValues().begin(), allCaseValues().end());
        return cases;
    }

    std::string_view rawValue() const
    {
        if (m_isOther)
            return m_other;
        return rawNames()[indexOf(m_case)];
    }
    bool isOther() const { return m_isOther; }
    // The named case, or none for the catch-all.
    std::optional<Case> knownCase() const
    {
        if (m_isOther)
            return std::nullopt;
        return m_case;
    }

    friend bool operator==(const Derived& a, const Derived& b) { return a.rawValue() == b.rawValue(); }
    friend bool operator==(const Derived& a, Case b) { return a.rawValue() == rawNames()[indexOf(b)]; }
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

    // A plain pair rather than a variant: GCC 12's optimiser mistakes a variant's string for
    // uninitialised wherever an enum is destroyed. The other string is a Text, which takes one
    // pointer, and the flag sits beside the case: every record holds its enums inline, and the
    // catch-all is seldom used.
    Case m_case;
    bool m_isOther = false;
    Text m_other;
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

#pragma once

// The coding rules every protocol record follows, in one place. A record is a plain struct whose
// fields are listed once with BOOST_DESCRIBE_STRUCT; JSON decoding, encoding, equality and hashing
// all come from that list. Field kinds:
//   - required: a plain field; a missing key or null fails decoding;
//   - defaulted: listed in WIRE_DEFAULTS; a missing key or null keeps the member's initial value,
//     and the field is always written;
//   - optional: std::optional; a missing key or null is absent, and an absent field is not written.
//   - flattened: a field listed in WIRE_FLATTEN, a record or a variant of records; its keys stand
//     beside the record's own. Of a variant, the held alternative's keys are written; reading takes
//     the first alternative that decodes and reads every key the record around it does not, so that
//     an object is not taken for an alternative whose fields are all optional. A nested variant of
//     records is one more level of alternatives.
// A field's JSON key is its name, unless WIRE_KEYS gives it another one.
// Declaring `WIRE_CODING(T)` in a header lets every file decode and encode T while its template
// code is compiled once, in the .cpp that says `WIRE_CODING_INSTANTIATE(T)`.

#include <TarvoKit/Wire/FieldRules.h>
#include <TarvoKit/Wire/JSONValue.h>
#include <TarvoKit/Wire/StringEnum.h>

#include <boost/container_hash/hash.hpp>
#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/system/result.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Wire {

// What went wrong while decoding or encoding, and where: `path` is the key path to the offending
// member ("tasks[3].doneWhen[0].status"), empty for the top-level value.
struct CodingError {
    std::string path;
    std::string problem;
    // The message kind whose payload failed, when the value was a tagged union.
    std::string kind = {};

    std::string message() const
    {
        const std::string where = path.empty() ? problem : path + ": " + problem;
        return kind.empty() ? where : "\"" + kind + "\": " + where;
    }
    friend bool operator==(const CodingError&, const CodingError&) = default;
};

[[noreturn]] void throw_exception_from_error(const CodingError& error, const boost::source_location& location);

template <class T>
using Result = boost::system::result<T, CodingError>;

template <class T>
concept Record = boost::describe::has_describe_members<T>::value && std::is_class_v<T>;

template <class T>
constexpr auto recordMembers()
{
    return boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>{};
}

// Hand-made steps a record may add around the generic coder, declared where the record's coding
// is instantiated: `static void afterDecode(T&, const boost::json::object&)` and
// `static void afterEncode(const T&, boost::json::object&)`.
template <class T>
struct Hooks {};

namespace detail {
// Thrown inside the coder and turned into a CodingError at the public entry points; the path is
// built while the failure travels out of nested values.
struct Failure {
    std::string path;
    std::string problem;
    std::string kind = {};
    void prependKey(std::string_view key);
    void prependIndex(std::size_t index);
};

template <class T>
void decodeValue(const boost::json::value& json, T& out);
template <class T>
void encodeValue(const T& value, boost::json::value& out);

// Complete only in files that include CodingImpl.h, where any type's coder can be instantiated.
template <class T>
struct CoderDefinition;
} // namespace detail

// Types whose coder is compiled once in the library: specialised by WIRE_CODING.
template <class T>
struct CodedOutOfLine : std::false_type {};

// A type can be coded where its coder is compiled once in the library (WIRE_CODING), or where the
// generic coder is visible. Anything else would compile here and then fail to link in an optimised
// build, where no other file happens to leave a copy of the coder behind.
template <class T>
concept CoderAvailable = CodedOutOfLine<T>::value || requires { sizeof(detail::CoderDefinition<T>); };

template <class T>
Result<T> decode(const boost::json::value& json)
{
    static_assert(CoderAvailable<T>, "declare WIRE_CODING(T) beside T and instantiate it in its family's .cpp");
    T value{};
    try {
        detail::decodeValue(json, value);
    } catch (const detail::Failure& failure) {
        return CodingError{failure.path, failure.problem, failure.kind};
    }
    return value;
}

template <class T>
Result<boost::json::value> encode(const T& value)
{
    static_assert(CoderAvailable<T>, "declare WIRE_CODING(T) beside T and instantiate it in its family's .cpp");
    boost::json::value json;
    try {
        detail::encodeValue(value, json);
    } catch (const detail::Failure& failure) {
        return CodingError{failure.path, failure.problem, failure.kind};
    }
    return json;
}

// Parses JSON text; a syntax error is reported like any other decoding failure.
Result<boost::json::value> parseJSON(std::string_view text);
std::string serializeJSON(const boost::json::value& json);

template <class T>
Result<T> decodeJSON(std::string_view text)
{
    auto json = parseJSON(text);
    if (!json)
        return json.error();
    return decode<T>(*json);
}

template <class T>
Result<std::string> encodeJSON(const T& value)
{
    auto json = encode(value);
    if (!json)
        return json.error();
    return Result<std::string>(boost::system::in_place_value, serializeJSON(*json));
}

// Equality and hashing of records: every stored field, in declaration order.
template <Record T>
bool operator==(const T& a, const T& b)
{
    bool equal = true;
    boost::mp11::mp_for_each<decltype(recordMembers<T>())>([&](auto member) {
        equal = equal && a.*member.pointer == b.*member.pointer;
    });
    return equal;
}

template <class T>
std::size_t hashValue(const T& value);

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<std::map<std::string, T>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};
} // namespace detail

template <class T>
std::size_t hashValue(const T& value)
{
    if constexpr (Record<T>) {
        std::size_t seed = 0;
        boost::mp11::mp_for_each<decltype(recordMembers<T>())>(
            [&](auto member) { boost::hash_combine(seed, hashValue(value.*member.pointer)); });
        return seed;
    } else if constexpr (detail::IsOptional<T>::value) {
        std::size_t seed = value.has_value();
        if (value)
            boost::hash_combine(seed, hashValue(*value));
        return seed;
    } else if constexpr (detail::IsVector<T>::value) {
        std::size_t seed = value.size();
        for (const auto& element : value)
            boost::hash_combine(seed, hashValue(element));
        return seed;
    } else if constexpr (detail::IsMap<T>::value) {
        std::size_t seed = value.size();
        for (const auto& [key, element] : value) {
            boost::hash_combine(seed, key);
            boost::hash_combine(seed, hashValue(element));
        }
        return seed;
    } else if constexpr (requires { value.hash(); }) {
        return value.hash();
    } else {
        return boost::hash<T>{}(value);
    }
}

} // namespace Wire

template <Wire::Record T>
struct std::hash<T> {
    std::size_t operator()(const T& value) const { return Wire::hashValue(value); }
};

// Declares that `Type`'s coder is compiled in one .cpp (see WIRE_CODING_INSTANTIATE).
#define WIRE_CODING(Type)                                                                          \
    template <>                                                                                    \
    struct Wire::CodedOutOfLine<Type> : std::true_type {};                                         \
    extern template void Wire::detail::decodeValue<Type>(const boost::json::value&, Type&);        \
    extern template void Wire::detail::encodeValue<Type>(const Type&, boost::json::value&);

#define WIRE_CODING_INSTANTIATE(Type)                                                              \
    template void Wire::detail::decodeValue<Type>(const boost::json::value&, Type&);               \
    template void Wire::detail::encodeValue<Type>(const Type&, boost::json::value&);

// Payloads of open shape are decoded on their own too (tool arguments, questions).
WIRE_CODING(Wire::JSONValue)

#pragma once

// The generic coder behind Wire::decode and Wire::encode. Include it only in the .cpp files that
// instantiate coders (WIRE_CODING_INSTANTIATE); everything else includes Coding.h.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Text.h>
#include <TarvoKit/Wire/Union.h>

#include <boost/json/object.hpp>
#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Wire::detail {

template <class T>
struct CoderDefinition {};

[[noreturn]] void fail(std::string problem);
[[noreturn]] void failWrongKind(std::string_view expected, const boost::json::value& found);

// Reads an integer field: whole numbers in range only, whichever form the JSON number took.
template <class Int>
Int decodeInteger(const boost::json::value& json)
{
    constexpr auto min = std::numeric_limits<Int>::min();
    constexpr auto max = std::numeric_limits<Int>::max();
    switch (json.kind()) {
    case boost::json::kind::int64: {
        const std::int64_t v = json.get_int64();
        if constexpr (std::is_unsigned_v<Int>) {
            if (v < 0 || static_cast<std::uint64_t>(v) > max)
                fail("number out of range");
        } else if (v < min || v > max) {
            fail("number out of range");
        }
        return static_cast<Int>(v);
    }
    case boost::json::kind::uint64: {
        const std::uint64_t v = json.get_uint64();
        if (v > static_cast<std::uint64_t>(max))
            fail("number out of range");
        return static_cast<Int>(v);
    }
    case boost::json::kind::double_: {
        const double v = json.get_double();
        if (std::trunc(v) != v)
            fail("expected a whole number");
        // Compare against the powers of two bounding the range; both convert exactly.
        const double upper = std::ldexp(1.0, std::numeric_limits<Int>::digits);
        const double lower = std::is_unsigned_v<Int> ? 0.0 : -upper;
        if (v < lower || v >= upper)
            fail("number out of range");
        return static_cast<Int>(v);
    }
    default: failWrongKind("number", json);
    }
}

// The value a slot of an optional, list or map starts from before decoding into it. String enums
// have no empty state, so they start as their first case, which decoding then overwrites.
template <class T>
T blankValue()
{
    if constexpr (std::is_default_constructible_v<T>)
        return T{};
    else
        return T::allCases().front();
}

// A blank element built where it will stay: a large record is then made once, not made and moved.
template <class Optional>
    requires IsOptional<Optional>::value
typename Optional::value_type& emplaceBlank(Optional& out)
{
    using T = typename Optional::value_type;
    if constexpr (std::is_default_constructible_v<T>)
        return out.emplace();
    else
        return out.emplace(blankValue<T>());
}

template <class T>
T& emplaceBlank(std::vector<T>& out)
{
    if constexpr (std::is_default_constructible_v<T>)
        return out.emplace_back();
    else
        return out.emplace_back(blankValue<T>());
}

template <class T>
bool isDefaulted(std::string_view field)
{
    for (std::string_view name : Defaults<T>::fields)
        if (name == field)
            return true;
    return false;
}

// Defaulted names must be fields of the record; a typo is a compile error.
template <class T>
consteval bool defaultsNameFields()
{
    for (std::string_view name : Defaults<T>::fields) {
        bool found = false;
        boost::mp11::mp_for_each<decltype(recordMembers<T>())>(
            [&](auto member) { found = found || wireName(member.name) == name; });
        if (!found)
            return false;
    }
    return true;
}

// Fields left out while empty must be fields the reader defaults; a typo or a forgotten default is a
// compile error.
template <class T>
consteval bool omittedFieldsAreDefaulted()
{
    for (std::string_view name : OmitEmpty<T>::fields)
        if (!namesField(Defaults<T>::fields, name))
            return false;
    return true;
}

// What WIRE_FLATTEN may name: a record, or a variant whose alternatives may themselves stand flat.
template <class T>
struct Flattenable : std::bool_constant<Record<T>> {};
template <class... Alternatives>
struct Flattenable<std::variant<Alternatives...>> : std::conjunction<Flattenable<Alternatives>...> {};

// Flattened fields must be records or variants of records of the record; a typo is a compile error.
template <class T>
consteval bool flattenedCanStandFlat()
{
    for (std::string_view name : Flatten<T>::fields) {
        bool found = false;
        boost::mp11::mp_for_each<decltype(recordMembers<T>())>([&](auto member) {
            using Field = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
            found = found || (wireName(member.name) == name && Flattenable<Field>::value);
        });
        if (!found)
            return false;
    }
    return true;
}

template <class Field>
bool isEmptyValue(const Field& field)
{
    if constexpr (std::is_same_v<Field, bool>)
        return !field;
    else if constexpr (std::is_arithmetic_v<Field>)
        return field == 0;
    else
        return field.empty();
}

// Renamed names must be fields of the record; a typo is a compile error.
template <class T>
consteval bool keysNameFields()
{
    for (const auto& renamed : Keys<T>::renamed) {
        // Not a structured binding: clang 14 cannot capture one in the lambda.
        const std::string_view name = renamed.first;
        bool found = false;
        boost::mp11::mp_for_each<decltype(recordMembers<T>())>(
            [&](auto member) { found = found || wireName(member.name) == name; });
        if (!found)
            return false;
    }
    return true;
}

template <class Field>
void decodeField(const boost::json::object& object, std::string_view key, bool defaulted, Field& out)
{
    const boost::json::value* json = object.if_contains(key);
    const bool absent = json == nullptr || json->is_null();
    try {
        if constexpr (IsOptional<Field>::value) {
            if (absent) {
                out.reset();
                return;
            }
            decodeValue(*json, emplaceBlank(out));
        } else {
            if (absent) {
                if (defaulted)
                    return;
                if constexpr (std::is_same_v<Field, JSONValue>) {
                    if (json) {
                        out = JSONValue();
                        return;
                    }
                }
                fail(json ? "null where a value is required" : "missing key");
            }
            decodeValue(*json, out);
        }
    } catch (Failure& failure) {
        failure.prependKey(key);
        throw;
    }
}

template <class T>
void decodeRecord(const boost::json::value& json, T& out);
template <class T>
void encodeRecord(const T& value, boost::json::value& out);

// Whether decoding `T` reads `key`: the key of one of its fields, or a key a field it flattens reads.
// A flattened variant reads the keys of all its alternatives, unless `throughVariants` is false: then
// only the keys of the record around the variants count.
template <class T>
bool readsKey(std::string_view key, bool throughVariants)
{
    bool found = false;
    if constexpr (IsVariant<T>::value) {
        boost::mp11::mp_for_each<boost::mp11::mp_transform<std::type_identity, T>>([&](auto alternative) {
            found = found || readsKey<typename decltype(alternative)::type>(key, true);
        });
        return throughVariants && found;
    } else {
        boost::mp11::mp_for_each<decltype(recordMembers<T>())>([&](auto member) {
            using Field = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
            constexpr std::string_view field = wireName(member.name);
            if constexpr (namesField(Flatten<T>::fields, field))
                found = found || readsKey<Field>(key, throughVariants);
            else
                found = found || jsonKey<T>(field) == key;
        });
        return found;
    }
}

// The keys of an object that the record `T` does not read itself: one of its flattened variant's
// alternatives has to read them all.
template <class T>
std::vector<std::string_view> keysLeftToVariants(const boost::json::object& object)
{
    std::vector<std::string_view> left;
    for (const auto& member : object) {
        const std::string_view key(member.key().data(), member.key().size());
        if (!readsKey<T>(key, false))
            left.push_back(key);
    }
    return left;
}

template <class Variant>
bool decodeFittingAlternative(const boost::json::value& json, const std::vector<std::string_view>& left, Variant& out);

// Decodes the object as `Alternative` when it is one: the alternative reads every key left over and
// decodes.
template <class Alternative, class Variant>
bool decodeAlternative(const boost::json::value& json, const std::vector<std::string_view>& left, Variant& out)
{
    Alternative candidate = blankValue<Alternative>();
    if constexpr (IsVariant<Alternative>::value) {
        if (!decodeFittingAlternative(json, left, candidate))
            return false;
    } else {
        for (std::string_view key : left)
            if (!readsKey<Alternative>(key, true))
                return false;
        try {
            decodeRecord(json, candidate);
        } catch (const Failure&) {
            return false;
        }
    }
    out.template emplace<Alternative>(std::move(candidate));
    return true;
}

// Decodes the first alternative, in declaration order, that the object is.
template <class Variant>
bool decodeFittingAlternative(const boost::json::value& json, const std::vector<std::string_view>& left, Variant& out)
{
    bool fitted = false;
    boost::mp11::mp_for_each<boost::mp11::mp_transform<std::type_identity, Variant>>([&](auto alternative) {
        fitted = fitted || decodeAlternative<typename decltype(alternative)::type>(json, left, out);
    });
    return fitted;
}

// Decodes a flattened field of the record `T` from the record's own object.
template <class T, class Field>
void decodeFlat(const boost::json::value& json, std::string_view field, Field& out)
{
    if constexpr (IsVariant<Field>::value) {
        if (decodeFittingAlternative(json, keysLeftToVariants<T>(json.get_object()), out))
            return;
        Failure failure{"", "fits none of its alternatives"};
        failure.prependKey(field);
        throw failure;
    } else {
        decodeRecord(json, out);
    }
}

// Writes the keys of a flattened field beside the record's own: a record's, or its held alternative's.
template <class Field>
void encodeFlat(const Field& value, boost::json::object& object)
{
    if constexpr (IsVariant<Field>::value) {
        std::visit([&object](const auto& held) { encodeFlat(held, object); }, value);
    } else {
        boost::json::value flat;
        encodeRecord(value, flat);
        for (auto& flatMember : flat.as_object())
            object[flatMember.key()] = std::move(flatMember.value());
    }
}

template <class T>
void decodeRecord(const boost::json::value& json, T& out)
{
    static_assert(defaultsNameFields<T>(), "WIRE_DEFAULTS names a field the record does not have");
    static_assert(keysNameFields<T>(), "WIRE_KEYS names a field the record does not have");
    static_assert(flattenedCanStandFlat<T>(), "WIRE_FLATTEN names a field that is no record nor variant of records");
    const boost::json::object* object = json.if_object();
    if (!object)
        failWrongKind("object", json);
    boost::mp11::mp_for_each<decltype(recordMembers<T>())>([&](auto member) {
        constexpr std::string_view field = wireName(member.name);
        if constexpr (namesField(Flatten<T>::fields, field))
            decodeFlat<T>(json, field, out.*member.pointer);
        else
            decodeField(*object, jsonKey<T>(field), isDefaulted<T>(field), out.*member.pointer);
    });
    if constexpr (requires { Hooks<T>::afterDecode(out, *object); })
        Hooks<T>::afterDecode(out, *object);
}

// Writes a field that is not flattened under its key, by the record's rules for it.
template <class T, class Member>
void encodeKeyedField(const T& value, boost::json::object& object)
{
    constexpr std::string_view field = wireName(Member::name);
    constexpr std::string_view key = jsonKey<T>(field);
    const auto& member = value.*Member::pointer;
    if constexpr (namesField(OmitEmpty<T>::fields, field)) {
        if (isEmptyValue(member))
            return;
    }
    try {
        if constexpr (IsOptional<std::remove_cvref_t<decltype(member)>>::value) {
            if (member)
                encodeValue(*member, object[key]);
            else if constexpr (namesField(NullWhenAbsent<T>::fields, field))
                object[key] = nullptr;
        } else {
            encodeValue(member, object[key]);
        }
    } catch (Failure& failure) {
        failure.prependKey(key);
        throw;
    }
}

template <class T>
void encodeRecord(const T& value, boost::json::value& out)
{
    static_assert(omittedFieldsAreDefaulted<T>(), "WIRE_OMIT_EMPTY names a field WIRE_DEFAULTS does not");
    boost::json::object& object = out.emplace_object();
    boost::mp11::mp_for_each<decltype(recordMembers<T>())>([&](auto member) {
        if constexpr (namesField(Flatten<T>::fields, wireName(member.name)))
            encodeFlat(value.*member.pointer, object);
        else
            encodeKeyedField<T, decltype(member)>(value, object);
    });
    if constexpr (requires { Hooks<T>::afterEncode(value, object); })
        Hooks<T>::afterEncode(value, object);
}

template <class T>
void decodeUnion(const boost::json::value& json, T& out)
{
    const boost::json::object* object = json.if_object();
    if (!object)
        failWrongKind("object", json);
    const boost::json::value* type = object->if_contains(T::typeKey);
    if (!type || !type->is_string()) {
        Failure failure{"", type ? "expected string" + std::string(type->is_null() ? ", found null" : "") : "missing key"};
        failure.prependKey(T::typeKey);
        throw failure;
    }
    const std::string_view kind(type->get_string().data(), type->get_string().size());
    bool matched = false;
    boost::mp11::mp_for_each<boost::mp11::mp_iota_c<T::knownKindCount>>([&](auto index) {
        if (matched || kind != T::kinds[index])
            return;
        matched = true;
        // Decoded in place: converting a payload into a variant of many kinds is costly to compile.
        auto& payload = out.value().template emplace<decltype(index)::value>();
        try {
            decodeValue(json, payload);
        } catch (Failure& failure) {
            failure.kind = std::string(kind);
            throw;
        }
    });
    if (matched)
        return;
    UnknownKind unknown{std::string(kind), {}};
    if constexpr (keepsUnknownFields<T>()) {
        for (const auto& member : *object)
            if (member.key() != T::typeKey)
                unknown.fields.insert_or_assign(std::string(member.key()), JSONValue::fromJson(member.value()));
    }
    out.value().template emplace<UnknownKind>(std::move(unknown));
}

template <class T>
void encodeUnion(const T& value, boost::json::value& out)
{
    boost::json::object& object = out.emplace_object();
    object[T::typeKey] = boost::json::string(value.kind());
    std::visit(
        [&object](const auto& payload) {
            using Payload = std::remove_cvref_t<decltype(payload)>;
            boost::json::value fields;
            if constexpr (std::is_same_v<Payload, UnknownKind>) {
                if (!JSONValue(payload.fields).toJson(fields))
                    fail("number is not finite");
            } else {
                encodeValue(payload, fields);
            }
            for (auto& member : fields.as_object())
                if (member.key() != T::typeKey)
                    object[member.key()] = std::move(member.value());
        },
        value.value());
}

// One text of a pair (a header's name and value), its place in the path on failure.
inline void decodePairItem(const boost::json::value& json, std::size_t index, std::string& out)
{
    try {
        decodeValue(json, out);
    } catch (Failure& failure) {
        failure.prependIndex(index);
        throw;
    }
}

template <class T>
void decodeValue(const boost::json::value& json, T& out)
{
    if constexpr (std::is_same_v<T, std::string>) {
        const boost::json::string* s = json.if_string();
        if (!s)
            failWrongKind("string", json);
        out.assign(s->data(), s->size());
    } else if constexpr (std::is_same_v<T, Text>) {
        const boost::json::string* s = json.if_string();
        if (!s)
            failWrongKind("string", json);
        out = Text(std::string_view(s->data(), s->size()));
    } else if constexpr (std::is_same_v<T, bool>) {
        const bool* b = json.if_bool();
        if (!b)
            failWrongKind("boolean", json);
        out = *b;
    } else if constexpr (std::is_integral_v<T>) {
        out = decodeInteger<T>(json);
    } else if constexpr (std::is_same_v<T, double>) {
        if (!json.is_number())
            failWrongKind("number", json);
        out = json.to_number<double>();
    } else if constexpr (std::is_same_v<T, JSONValue>) {
        out = JSONValue::fromJson(json);
    } else if constexpr (StringEnumType<T>) {
        const boost::json::string* s = json.if_string();
        if (!s)
            failWrongKind("string", json);
        out = T::fromRaw(std::string_view(s->data(), s->size()));
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null())
            out.reset();
        else
            decodeValue(json, emplaceBlank(out));
    } else if constexpr (IsVector<T>::value) {
        const boost::json::array* array = json.if_array();
        if (!array)
            failWrongKind("array", json);
        out.clear();
        out.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            try {
                decodeValue((*array)[i], emplaceBlank(out));
            } catch (Failure& failure) {
                failure.prependIndex(i);
                throw;
            }
        }
    } else if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>) {
        const boost::json::array* array = json.if_array();
        if (!array)
            failWrongKind("array", json);
        if (array->size() != 2)
            fail("expected a pair of strings");
        decodePairItem((*array)[0], 0, out.first);
        decodePairItem((*array)[1], 1, out.second);
    } else if constexpr (IsMap<T>::value) {
        const boost::json::object* object = json.if_object();
        if (!object)
            failWrongKind("object", json);
        out.clear();
        for (const auto& member : *object) {
            try {
                decodeValue(member.value(),
                    out.insert_or_assign(std::string(member.key()), blankValue<typename T::mapped_type>()).first->second);
            } catch (Failure& failure) {
                failure.prependKey(member.key());
                throw;
            }
        }
    } else if constexpr (TaggedUnionType<T>) {
        decodeUnion(json, out);
    } else if constexpr (Record<T>) {
        decodeRecord(json, out);
    } else {
        static_assert(sizeof(T) == 0, "no JSON coding for this type");
    }
}

template <class T>
void encodeValue(const T& value, boost::json::value& out)
{
    if constexpr (std::is_same_v<T, std::string>) {
        out = boost::json::string(value);
    } else if constexpr (std::is_same_v<T, Text>) {
        out = boost::json::string(value.view());
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
        out = value;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!std::isfinite(value))
            fail("number is not finite");
        out = value;
    } else if constexpr (std::is_same_v<T, JSONValue>) {
        if (!value.toJson(out))
            fail("number is not finite");
    } else if constexpr (StringEnumType<T>) {
        out = boost::json::string(value.rawValue());
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            encodeValue(*value, out);
        else
            out = nullptr;
    } else if constexpr (IsVector<T>::value) {
        boost::json::array& array = out.emplace_array();
        array.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            try {
                encodeValue(value[i], array.emplace_back(nullptr));
            } catch (Failure& failure) {
                failure.prependIndex(i);
                throw;
            }
        }
    } else if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>) {
        out = boost::json::array{boost::json::string(value.first), boost::json::string(value.second)};
    } else if constexpr (IsMap<T>::value) {
        boost::json::object& object = out.emplace_object();
        for (const auto& [key, element] : value) {
            try {
                encodeValue(element, object[key]);
            } catch (Failure& failure) {
                failure.prependKey(key);
                throw;
            }
        }
    } else if constexpr (TaggedUnionType<T>) {
        encodeUnion(value, out);
    } else if constexpr (Record<T>) {
        encodeRecord(value, out);
    } else {
        static_assert(sizeof(T) == 0, "no JSON coding for this type");
    }
}

} // namespace Wire::detail

#pragma once
// Records as plain structs with one field list beside them (BOOST_DESCRIBE_STRUCT). The JSON key of a
// field is its name. A kind of a tagged union says so with a static member beside its fields:
//
//   static constexpr std::string_view type = "hello";     // "type" first
//
// The kit's records are written by the same rules, following the field lists declared beside them
// (TarvoKit/Wire/FieldRules.h): WIRE_KEYS gives the key, WIRE_OMIT_EMPTY leaves a field out while empty,
// WIRE_NULL_WHEN_ABSENT writes an absent optional as null, WIRE_FLATTEN writes a record field's keys, or
// those of the record a variant field holds, beside its record's own. A record that carries another (a
// kind's wrapper, or a kit record's form that writes more nulls) is written by the rules of the record
// that declares each field and by those declared for itself or any of its bases.
//
// Writing: `write` appends the text form, `tree` builds the tree form; both give the same keys and values.
// A union of the kit is written as one object, "type" first and its kind's keys beside it.
// Enums (BOOST_DESCRIBE_ENUM) are written as their enumerator's name, the kit's string enums as their word.
#include <TarvoKit/Wire/FieldRules.h>
#include <TarvoKit/Wire/JSONValue.h>
#include <TarvoKit/Wire/Strict/JSONText.h>
#include <TarvoKit/Wire/Strict/Uuid.h>
#include <TarvoKit/Wire/StringEnum.h>
#include <TarvoKit/Wire/Union.h>

#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/bases.hpp>
#include <boost/describe/class.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11/algorithm.hpp>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// A kind of a tagged union whose payload is a record declared elsewhere: the record's keys sit beside
// "type". Used inside the namespace that gathers the union's kinds.
#define WIRE_KIND_CARRIES(Name, tag, Record)                                                                \
    struct Name : Record {                                                                                 \
        static constexpr std::string_view type = tag;                                                      \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (Record), ())

namespace wire {

template <class T>
inline constexpr bool is_record = boost::describe::has_describe_members<T>::value;
template <class T>
inline constexpr bool is_word = boost::describe::has_describe_enumerators<T>::value;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_variant : std::false_type {};
template <class... T>
struct is_variant<std::variant<T...>> : std::true_type {};

template <class T>
constexpr bool is_tagged() {
    return requires { T::type; };
}

template <class T>
using members_of = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;

// The record that declares a member: a kind that carries another record inherits its members, and the
// field rules declared beside that record apply to them.
template <class Pointer>
struct owner_of;
template <class M, class C>
struct owner_of<M C::*> {
    using type = C;
};
template <class Descriptor>
using owner_t = typename owner_of<std::remove_cv_t<decltype(Descriptor::pointer)>>::type;

// The JSON key of a member: its name, or the key WIRE_KEYS gives it.
template <class Descriptor>
constexpr std::string_view key_of() {
    return Wire::jsonKey<owner_t<Descriptor>>(Wire::wireName(Descriptor::name));
}

// Whether a field rule of the written record or of one of its bases names a member: a record that
// carries another may write the carried record's fields by rules of its own.
template <template <class> class Rule, class R>
constexpr bool ruled(std::string_view field) {
    bool found = Wire::namesField(Rule<R>::fields, field);
    boost::mp11::mp_for_each<boost::describe::describe_bases<R, boost::describe::mod_public>>(
        [&](auto base) { found = found || ruled<Rule, typename decltype(base)::type>(field); });
    return found;
}

// Whether the field rule `Rule` names a member for the record that declares it or for the written record
// or one of its bases.
template <template <class> class Rule, class R, class Descriptor>
constexpr bool marked() {
    const std::string_view field = Wire::wireName(Descriptor::name);
    return Wire::namesField(Rule<owner_t<Descriptor>>::fields, field) || ruled<Rule, R>(field);
}

// Whether a member is left out while empty (WIRE_OMIT_EMPTY).
template <class R, class Descriptor>
constexpr bool omitted_when_empty() {
    return marked<Wire::OmitEmpty, R, Descriptor>();
}

// Whether an absent optional member is written as null (WIRE_NULL_WHEN_ABSENT).
template <class R, class Descriptor>
constexpr bool null_when_absent() {
    return marked<Wire::NullWhenAbsent, R, Descriptor>();
}

// Whether a member's keys are written beside its record's own (WIRE_FLATTEN).
template <class R, class Descriptor>
constexpr bool flattened() {
    return marked<Wire::Flatten, R, Descriptor>();
}

// The word of an enumerator; enumerators are named as they travel.
template <class E>
std::string_view word(E value) {
    return boost::describe::enum_to_string(value, "");
}

template <class T>
void write(std::string& out, const T& value);
template <class T>
boost::json::value tree(const T& value);

// The JSON of an open value of the kit; a number that is not finite, which JSON cannot hold, is null.
boost::json::value json_of(const Wire::JSONValue& value);

namespace detail {

template <class T>
bool is_empty_value(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return !value;
    else if constexpr (std::is_arithmetic_v<T>)
        return value == 0;
    else if constexpr (requires { value.empty(); })
        return value.empty();
    else
        return false;
}

template <class R>
void write_fields(std::string& out, const R& record, bool& first);
template <class R>
void tree_fields(boost::json::object& out, const R& record);

template <class T>
void write_flat(std::string& out, const T& value, bool& first) {
    if constexpr (is_variant<T>::value)
        std::visit([&](const auto& held) { write_flat(out, held, first); }, value);
    else if constexpr (is_optional<T>::value) {
        if (value) write_flat(out, *value, first);
    } else
        write_fields(out, value, first);
}

template <class T>
void tree_flat(boost::json::object& out, const T& value) {
    if constexpr (is_variant<T>::value)
        std::visit([&](const auto& held) { tree_flat(out, held); }, value);
    else if constexpr (is_optional<T>::value) {
        if (value) tree_flat(out, *value);
    } else
        tree_fields(out, value);
}

inline void write_key(std::string& out, std::string_view key, bool& first) {
    if (!first) out.push_back(',');
    first = false;
    write_string(out, key);
    out.push_back(':');
}

template <class R>
void write_fields(std::string& out, const R& record, bool& first) {
    if constexpr (is_tagged<R>()) {
        write_key(out, "type", first);
        write_string(out, R::type);
    }
    boost::mp11::mp_for_each<members_of<R>>([&](auto member) {
        using D = decltype(member);
        constexpr std::string_view key = key_of<D>();
        const auto& value = record.*member.pointer;
        using M = std::remove_cvref_t<decltype(value)>;
        if constexpr (flattened<R, D>()) {
            write_flat(out, value, first);
            return;
        }
        if constexpr (omitted_when_empty<R, D>()) {
            if (is_empty_value(value)) return;
        }
        if constexpr (is_optional<M>::value) {
            if (!value) {
                if constexpr (null_when_absent<R, D>()) {
                    write_key(out, key, first);
                    out.append("null");
                }
                return;
            }
            write_key(out, key, first);
            write(out, *value);
        } else {
            write_key(out, key, first);
            write(out, value);
        }
    });
}

// A union of the kit, one object: "type" first, then the keys of the kind's record, or for a kind the
// kit does not know, the other members it kept.
template <Wire::TaggedUnionType U>
void write_union(std::string& out, const U& value) {
    out.push_back('{');
    bool first = true;
    write_key(out, "type", first);
    write_string(out, value.kind());
    std::visit(
        [&]<class Payload>(const Payload& payload) {
            if constexpr (std::is_same_v<Payload, Wire::UnknownKind>) {
                for (const auto& [key, field] : payload.fields) {
                    write_key(out, key, first);
                    write(out, field);
                }
            } else {
                write_fields(out, payload, first);
            }
        },
        value.value());
    out.push_back('}');
}

template <class R>
void tree_fields(boost::json::object& out, const R& record) {
    if constexpr (is_tagged<R>()) out["type"] = R::type;
    boost::mp11::mp_for_each<members_of<R>>([&](auto member) {
        using D = decltype(member);
        constexpr std::string_view key = key_of<D>();
        const auto& value = record.*member.pointer;
        using M = std::remove_cvref_t<decltype(value)>;
        if constexpr (flattened<R, D>()) {
            tree_flat(out, value);
            return;
        }
        if constexpr (omitted_when_empty<R, D>()) {
            if (is_empty_value(value)) return;
        }
        if constexpr (is_optional<M>::value) {
            if (!value) {
                if constexpr (null_when_absent<R, D>()) out[key] = nullptr;
                return;
            }
            out[key] = tree(*value);
        } else {
            out[key] = tree(value);
        }
    });
}

template <Wire::TaggedUnionType U>
boost::json::object tree_union(const U& value) {
    boost::json::object out;
    out["type"] = value.kind();
    std::visit(
        [&]<class Payload>(const Payload& payload) {
            if constexpr (std::is_same_v<Payload, Wire::UnknownKind>) {
                for (const auto& [key, field] : payload.fields) out[key] = tree(field);
            } else {
                tree_fields(out, payload);
            }
        },
        value.value());
    return out;
}

}  // namespace detail

template <class T>
void write(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out.append(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
        out.append(std::to_string(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        write_double(out, static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        write_string(out, value);
    } else if constexpr (std::is_same_v<T, Uuid>) {
        write_string(out, value.text());
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        write_tree(out, value);
    } else if constexpr (std::is_same_v<T, Wire::JSONValue>) {
        write_tree(out, json_of(value));
    } else if constexpr (is_word<T>) {
        write_string(out, word(value));
    } else if constexpr (Wire::StringEnumType<T>) {
        write_string(out, value.rawValue());
    } else if constexpr (is_optional<T>::value) {
        if (value)
            write(out, *value);
        else
            out.append("null");
    } else if constexpr (is_vector<T>::value) {
        out.push_back('[');
        bool first = true;
        for (const auto& item : value) {
            if (!first) out.push_back(',');
            first = false;
            write(out, item);
        }
        out.push_back(']');
    } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, text] : value) {
            detail::write_key(out, key, first);
            write_string(out, text);
        }
        out.push_back('}');
    } else if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>) {
        out.push_back('[');
        write_string(out, value.first);
        out.push_back(',');
        write_string(out, value.second);
        out.push_back(']');
    } else if constexpr (Wire::TaggedUnionType<T>) {
        detail::write_union(out, value);
    } else if constexpr (is_variant<T>::value) {
        std::visit([&](const auto& held) { write(out, held); }, value);
    } else {
        static_assert(is_record<T>, "no JSON form for this type");
        out.push_back('{');
        bool first = true;
        detail::write_fields(out, value, first);
        out.push_back('}');
    }
}

template <class T>
boost::json::value tree(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return boost::json::string(value);
    } else if constexpr (std::is_same_v<T, Uuid>) {
        return boost::json::string(value.text());
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        return value;
    } else if constexpr (std::is_same_v<T, Wire::JSONValue>) {
        return json_of(value);
    } else if constexpr (is_word<T>) {
        return boost::json::string(word(value));
    } else if constexpr (Wire::StringEnumType<T>) {
        return boost::json::string(value.rawValue());
    } else if constexpr (is_optional<T>::value) {
        if (value) return tree(*value);
        return nullptr;
    } else if constexpr (is_vector<T>::value) {
        boost::json::array array;
        array.reserve(value.size());
        for (const auto& item : value) array.push_back(tree(item));
        return array;
    } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
        boost::json::object object;
        for (const auto& [key, text] : value) object[key] = text;
        return object;
    } else if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>) {
        return boost::json::array{boost::json::string(value.first), boost::json::string(value.second)};
    } else if constexpr (Wire::TaggedUnionType<T>) {
        return detail::tree_union(value);
    } else if constexpr (is_variant<T>::value) {
        return std::visit([](const auto& held) { return tree(held); }, value);
    } else {
        static_assert(is_record<T>, "no JSON form for this type");
        boost::json::object object;
        detail::tree_fields(object, value);
        return object;
    }
}

// The text form as a new string.
template <class T>
std::string text(const T& value) {
    std::string out;
    out.reserve(128);
    write(out, value);
    return out;
}

}  // namespace wire

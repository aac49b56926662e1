#pragma once
// The strict reader of the factory's messages, one layer for every kind and record:
//  - the text is parsed into a tree that keeps repeated keys, so that a repeated key can fail the frame;
//    nesting is limited to 127 levels and only white space may follow the value;
//  - a record is read from an object (keys in any order, unknown keys skipped at every level) or from an
//    array of its values in declaration order;
//  - presence: std::optional members may be absent or null, unless the record refuses their null
//    (WIRE_STRICT_NON_NULL); members named in WIRE_DEFAULTS or WIRE_STRICT_DEFAULTS may be absent (keeping their initial value) but not null; every other member
//    is required;
//  - a member is read under its JSON key, which WIRE_KEYS may set apart from its name;
//  - a record with WIRE_FLATTEN fields is only written, never read here;
//  - a word (described enum, or string enum of the kit) is read from its name or from its index;
//  - a tagged union (std::variant of records with a `kind`) finds "type" anywhere in the object.
// Errors are texts a person can act on; faults inside the value carry the key path.
#include <TarvoKit/Wire/FieldRules.h>
#include <TarvoKit/Wire/JSONValue.h>
#include <TarvoKit/Wire/Strict/Write.h>
#include <TarvoKit/Wire/StringEnum.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace wire {

struct Member;

// A parsed JSON value that keeps every object member in order, repeats included.
struct Node {
    enum class Kind { Null, Bool, Int, UInt, Double, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer = 0;
    double number = 0;
    std::string string;
    std::vector<Node> items;
    std::vector<Member> members;

    bool is(Kind k) const { return kind == k; }
    // A JSON value of the node; of repeated keys the later one counts.
    boost::json::value to_json() const;
};

// One object member: its key and its value.
struct Member {
    std::string first;
    Node second;
};

struct Parsed {
    std::optional<Node> node;
    std::string error;
    std::string place;  // "line L column C" where the reader stopped
};

// Parses one JSON value; only white space may follow it.
Parsed parse(std::string_view text);

// What a node holds, for "invalid type" errors: "string \"x\"", "integer `5`", "null", "a map"...
std::string describe(const Node& node);
std::string invalid_type(const Node& node, std::string_view expected);

// Fails (returns an error text) or fills `out`.
using ReadError = std::optional<std::string>;

template <class T>
ReadError read(const Node& node, T& out);

namespace detail {

std::string nested(std::string_view path, const std::string& error);
std::string join_words(const std::vector<std::string_view>& words);

template <class T>
std::string_view expected_name() {
    if constexpr (std::is_same_v<T, bool>)
        return "a boolean";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Uuid>)
        return "a string";
    else if constexpr (is_vector<T>::value || std::is_same_v<T, std::pair<std::string, std::string>>)
        return "a sequence";
    else
        return "a map";
}

// A value to read into: the type's own initial value, or a string enum's first word.
template <class V>
V blank() {
    if constexpr (std::is_default_constructible_v<V>)
        return V{};
    else
        return V::allCases().front();
}

template <class U>
ReadError read_unsigned(const Node& node, U& out) {
    std::uint64_t value = 0;
    if (node.is(Node::Kind::UInt))
        value = node.unsigned_integer;
    else if (node.is(Node::Kind::Int) && node.integer >= 0)
        value = static_cast<std::uint64_t>(node.integer);
    else if (node.is(Node::Kind::Int))
        return "invalid value: integer `" + std::to_string(node.integer) + "`, expected " +
               std::string(expected_name<U>());
    else
        return invalid_type(node, expected_name<U>());
    if (value > std::numeric_limits<U>::max())
        return "invalid value: integer `" + std::to_string(value) + "`, expected " + std::string(expected_name<U>());
    out = static_cast<U>(value);
    return std::nullopt;
}

template <class I>
ReadError read_signed(const Node& node, I& out) {
    constexpr std::string_view expected = sizeof(I) == 8 ? "i64" : sizeof(I) == 4 ? "i32" : "i16";
    std::int64_t value = 0;
    if (node.is(Node::Kind::Int))
        value = node.integer;
    else if (node.is(Node::Kind::UInt) && node.unsigned_integer <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        value = static_cast<std::int64_t>(node.unsigned_integer);
    else if (node.is(Node::Kind::UInt))
        return "invalid value: integer `" + std::to_string(node.unsigned_integer) + "`, expected " + std::string(expected);
    else
        return invalid_type(node, expected);
    if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max())
        return "invalid value: integer `" + std::to_string(value) + "`, expected " + std::string(expected);
    out = static_cast<I>(value);
    return std::nullopt;
}

// A variant whose every alternative is a record with a kind of its own.
template <class T>
struct is_tagged_union : std::false_type {};
template <class... R>
struct is_tagged_union<std::variant<R...>> : std::bool_constant<(is_tagged<R>() && ...)> {};

template <class E>
std::vector<std::string_view> words_of() {
    std::vector<std::string_view> words;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
        [&](auto e) { words.push_back(e.name); });
    return words;
}

// The index a numbered variant is given by, when it names one of `count` variants.
inline ReadError variant_index(const Node& node, std::size_t count, std::uint64_t& index) {
    const bool negative = node.is(Node::Kind::Int) && node.integer < 0;
    index = node.is(Node::Kind::UInt) ? node.unsigned_integer : static_cast<std::uint64_t>(node.integer);
    if (!negative && index < count) return std::nullopt;
    std::string error = "invalid value: integer `";
    error += negative ? std::to_string(node.integer) : std::to_string(index);
    error += "`, expected variant index 0 <= i < ";
    error += std::to_string(count);
    return error;
}

template <class E>
ReadError read_word(const Node& node, E& out) {
    const auto words = words_of<E>();
    if (node.is(Node::Kind::UInt) || node.is(Node::Kind::Int)) {
        std::uint64_t index = 0;
        if (auto error = variant_index(node, words.size(), index)) return error;
        std::size_t at = 0;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto e) {
            if (at++ == index) out = e.value;
        });
        return std::nullopt;
    }
    if (!node.is(Node::Kind::String)) return invalid_type(node, "a variant identifier");
    bool found = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto e) {
        if (!found && node.string == e.name) {
            out = e.value;
            found = true;
        }
    });
    if (found) return std::nullopt;
    return "unknown variant `" + node.string + "`, expected " + join_words(words);
}

// A string enum of the kit read strictly: one of its words, or its index; any other word fails. With
// `other_last`, the word "other" is a case of its own after the named ones, read as the catch-all.
template <class E>
ReadError read_string_enum(const Node& node, E& out, bool other_last = false) {
    constexpr std::string_view other_word = "other";
    const auto& cases = E::allCases();
    std::vector<std::string_view> words;
    for (const auto& known : cases) words.push_back(known.rawValue());
    if (other_last) words.push_back(other_word);
    const auto take = [&](std::size_t index) {
        out = index < cases.size() ? cases[index] : E::other(std::string(other_word));
    };
    if (node.is(Node::Kind::UInt) || node.is(Node::Kind::Int)) {
        std::uint64_t index = 0;
        if (auto error = variant_index(node, words.size(), index)) return error;
        take(index);
        return std::nullopt;
    }
    if (!node.is(Node::Kind::String)) return invalid_type(node, "a variant identifier");
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != node.string) continue;
        take(i);
        return std::nullopt;
    }
    return "unknown variant `" + node.string + "`, expected " + join_words(words);
}

template <class R>
ReadError read_record_members(const std::vector<Member>& members, R& out, bool skip_type);
template <class R>
ReadError read_record_items(const std::vector<Node>& items, std::size_t first, R& out, std::string_view expected);

// Whether a member that is not optional may be missing, keeping its initial value.
template <class R, class Descriptor>
constexpr bool may_be_absent() {
    using Owner = owner_t<Descriptor>;
    const std::string_view field = Wire::wireName(Descriptor::name);
    return Wire::namesField(Wire::Defaults<Owner>::fields, field) || Wire::namesField(Wire::StrictDefaults<Owner>::fields, field);
}

template <class Descriptor>
constexpr bool refuses_null() {
    return Wire::namesField(Wire::StrictNonNull<owner_t<Descriptor>>::fields, Wire::wireName(Descriptor::name));
}

template <class Descriptor>
constexpr bool reads_uuid() {
    return Wire::namesField(Wire::StrictUuid<owner_t<Descriptor>>::fields, Wire::wireName(Descriptor::name));
}

// A member the strict reader does not know: its key is skipped and the array form has no place for it.
template <class Descriptor>
constexpr bool unread() {
    return Wire::namesField(Wire::StrictUnread<owner_t<Descriptor>>::fields, Wire::wireName(Descriptor::name));
}

template <class R>
constexpr std::size_t member_count() {
    return boost::mp11::mp_size<members_of<R>>::value;
}

// The members the strict reader reads: the places of the array form.
template <class R>
constexpr std::size_t field_count() {
    std::size_t count = 0;
    boost::mp11::mp_for_each<members_of<R>>([&](auto member) {
        if (!unread<decltype(member)>()) ++count;
    });
    return count;
}

// The strict lists name fields of the record: a typo is a compile error.
template <class R>
consteval bool strict_lists_name_fields() {
    const auto names_fields = [](const auto& fields) {
        for (std::string_view name : fields) {
            bool found = false;
            boost::mp11::mp_for_each<members_of<R>>(
                [&](auto member) { found = found || Wire::wireName(member.name) == name; });
            if (!found) return false;
        }
        return true;
    };
    return names_fields(Wire::StrictDefaults<R>::fields) && names_fields(Wire::StrictNonNull<R>::fields) &&
           names_fields(Wire::StrictUuid<R>::fields) && names_fields(Wire::StrictUnread<R>::fields);
}

// Fills the members of `out` that the object does not hold: optional ones stay empty, defaulted ones and
// those the writer leaves out when empty keep their initial value, and the first required one fails.
template <class R>
ReadError check_absent(R& out, const std::vector<bool>& seen) {
    ReadError error;
    std::size_t at = 0;
    boost::mp11::mp_for_each<members_of<R>>([&](auto member) {
        const std::size_t index = at++;
        if (error || seen[index]) return;
        using M = std::remove_cvref_t<decltype(out.*member.pointer)>;
        if constexpr (is_optional<M>::value) {
            (out.*member.pointer).reset();
        } else if constexpr (!may_be_absent<R, decltype(member)>() && !unread<decltype(member)>()) {
            error = "missing field `" + std::string(key_of<decltype(member)>()) + "`";
        }
    });
    return error;
}

// A text member read as a UUID keeps the UUID's 36-character lower-case form; a list of texts, each.
template <bool refuse_null, class M>
ReadError read_uuid_text(const Node& value, M& field) {
    if constexpr (is_vector<M>::value) {
        if (!value.is(Node::Kind::Array)) return invalid_type(value, "a sequence");
        field.clear();
        field.reserve(value.items.size());
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            Uuid uuid;
            if (auto error = read(value.items[i], uuid)) return nested("[" + std::to_string(i) + "]", *error);
            field.push_back(uuid.text());
        }
        return std::nullopt;
    } else {
        if constexpr (is_optional<M>::value) {
            if (!refuse_null && value.is(Node::Kind::Null)) {
                field.reset();
                return std::nullopt;
            }
        }
        Uuid uuid;
        if (auto error = read(value, uuid)) return error;
        field = uuid.text();
        return std::nullopt;
    }
}

// Null is refused for required and defaulted members alike: only an optional reads it as "not given",
// and not even one the record refuses null for.
template <class Descriptor, class M>
ReadError read_member(const Node& value, M& field) {
    static_assert(strict_lists_name_fields<owner_t<Descriptor>>(),
                  "a strict list names a field the record does not have");
    static_assert(!Wire::namesField(Wire::Flatten<owner_t<Descriptor>>::fields, Wire::wireName(Descriptor::name)),
                  "a record with flattened fields travels only from the runner: the strict reader has no rule for it");
    constexpr std::string_view key = key_of<Descriptor>();
    if constexpr (reads_uuid<Descriptor>()) {
        if (auto error = read_uuid_text<refuses_null<Descriptor>()>(value, field)) return nested(key, *error);
        return std::nullopt;
    } else if constexpr (is_optional<M>::value && refuses_null<Descriptor>()) {
        auto present = blank<typename M::value_type>();
        if (auto error = read(value, present)) return nested(key, *error);
        field = std::move(present);
        return std::nullopt;
    }
    if (auto error = read(value, field)) return nested(key, *error);
    return std::nullopt;
}

template <class R>
ReadError read_record_members(const std::vector<Member>& members, R& out, bool skip_type) {
    std::vector<bool> seen(member_count<R>(), false);
    for (const auto& member_of_object : members) {
        const std::string& key = member_of_object.first;
        const Node& value = member_of_object.second;
        if (skip_type && key == "type") continue;
        ReadError error;
        bool known = false;
        std::size_t at = 0;
        boost::mp11::mp_for_each<members_of<R>>([&](auto member) {
            const std::size_t index = at++;
            if (unread<decltype(member)>() || known || key != key_of<decltype(member)>()) return;
            known = true;
            if (seen[index]) {
                error = "duplicate field `" + key + "`";
                return;
            }
            seen[index] = true;
            error = read_member<decltype(member)>(value, out.*member.pointer);
        });
        if (error) return error;
    }
    return check_absent(out, seen);
}

template <class R>
ReadError read_record_items(const std::vector<Node>& items, std::size_t first, R& out, std::string_view expected) {
    constexpr std::size_t count = field_count<R>();
    const std::size_t given = items.size() - first;
    if (given > count)
        return "invalid length " + std::to_string(given) + ", expected " + std::string(expected) + " with " +
               std::to_string(count) + " elements";
    std::vector<bool> seen(member_count<R>(), false);
    ReadError error;
    std::size_t at = 0;
    std::size_t place = 0;
    boost::mp11::mp_for_each<members_of<R>>([&](auto member) {
        const std::size_t index = at++;
        if (unread<decltype(member)>()) return;
        const std::size_t position = place++;
        if (error || position >= given) return;
        seen[index] = true;
        error = read_member<decltype(member)>(items[first + position], out.*member.pointer);
    });
    if (error) return error;
    if (auto missing = check_absent(out, seen))
        return "invalid length " + std::to_string(given) + ", expected " + std::string(expected) + " with " +
               std::to_string(count) + " elements (" + *missing + ")";
    return std::nullopt;
}

template <class R>
ReadError read_record(const Node& node, R& out) {
    if (node.is(Node::Kind::Object)) return read_record_members(node.members, out, false);
    if (node.is(Node::Kind::Array)) return read_record_items(node.items, 0, out, "a record");
    return invalid_type(node, "a map");
}

}  // namespace detail

namespace detail {

// The kind of a tagged union's value: named by "type" (anywhere in the object) or by the first item of
// the array form; `kinds` lists the kinds in declaration order, for errors and for kinds given by
// index. Fails or sets `index`.
ReadError find_kind(const Node& node, const std::vector<std::string_view>& kinds, std::string_view what,
                    bool by_index, std::size_t& index);

template <class Record>
ReadError read_tagged_payload(const Node& node, Record& record, std::string_view what) {
    if (node.is(Node::Kind::Object)) return read_record_members(node.members, record, true);
    return read_record_items(node.items, 1, record, what);
}

// A union of the kit: a table of kinds, each carrying one record.
template <class T>
concept KitUnion = requires {
    { T::isTaggedUnion } -> std::convertible_to<bool>;
    typename T::Value;
};

}  // namespace detail

// Reading a tagged union of records that each name their kind.
template <class... R>
ReadError read_union(const Node& node, std::variant<R...>& out, std::string_view what, bool by_index) {
    std::size_t index = 0;
    if (auto error = detail::find_kind(node, {R::type...}, what, by_index, index)) return error;
    ReadError error;
    std::size_t at = 0;
    (
        [&]<class Alt>(std::type_identity<Alt>) {
            if (at++ != index) return;
            Alt record{};
            error = detail::read_tagged_payload(node, record, what);
            if (!error) out = std::move(record);
        }(std::type_identity<R>{}),
        ...);
    return error;
}

// Reading a union of the kit, closed: a kind outside its table fails.
template <detail::KitUnion T>
ReadError read_union(const Node& node, T& out, std::string_view what, bool by_index) {
    const std::vector<std::string_view> kinds(T::kinds.begin(), T::kinds.end());
    std::size_t index = 0;
    if (auto error = detail::find_kind(node, kinds, what, by_index, index)) return error;
    ReadError error;
    boost::mp11::mp_for_each<boost::mp11::mp_iota_c<T::knownKindCount>>([&](auto at) {
        if (at != index) return;
        std::variant_alternative_t<decltype(at)::value, typename T::Value> record{};
        error = detail::read_tagged_payload(node, record, what);
        if (!error) out = T(std::move(record));
    });
    return error;
}

template <class T>
ReadError read(const Node& node, T& out) {
    if constexpr (requires { read_custom(node, out); }) {
        return read_custom(node, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!node.is(Node::Kind::Bool)) return invalid_type(node, "a boolean");
        out = node.boolean;
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
        return detail::read_unsigned(node, out);
    } else if constexpr (std::is_integral_v<T>) {
        return detail::read_signed(node, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (node.is(Node::Kind::Double)) out = static_cast<T>(node.number);
        else if (node.is(Node::Kind::Int)) out = static_cast<T>(node.integer);
        else if (node.is(Node::Kind::UInt)) out = static_cast<T>(node.unsigned_integer);
        else return invalid_type(node, "f64");
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!node.is(Node::Kind::String)) return invalid_type(node, "a string");
        out = node.string;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, Uuid>) {
        if (!node.is(Node::Kind::String)) return invalid_type(node, "a UUID string");
        auto uuid = Uuid::parse(node.string);
        if (!uuid) return "invalid value: string \"" + node.string + "\", expected a UUID";
        out = *uuid;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        out = node.to_json();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, Wire::JSONValue>) {
        out = Wire::JSONValue::fromJson(node.to_json());
        return std::nullopt;
    } else if constexpr (is_word<T>) {
        return detail::read_word(node, out);
    } else if constexpr (Wire::StringEnumType<T>) {
        return detail::read_string_enum(node, out);
    } else if constexpr (is_optional<T>::value) {
        if (node.is(Node::Kind::Null)) {
            out.reset();
            return std::nullopt;
        }
        auto value = detail::blank<typename T::value_type>();
        if (auto error = read(node, value)) return error;
        out = std::move(value);
        return std::nullopt;
    } else if constexpr (is_vector<T>::value) {
        if (!node.is(Node::Kind::Array)) return invalid_type(node, "a sequence");
        out.clear();
        out.reserve(node.items.size());
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            auto item = detail::blank<typename T::value_type>();
            if (auto error = read(node.items[i], item)) return detail::nested("[" + std::to_string(i) + "]", *error);
            out.push_back(std::move(item));
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
        if (!node.is(Node::Kind::Object)) return invalid_type(node, "a map");
        out.clear();
        for (const auto& [key, value] : node.members) {
            if (!value.is(Node::Kind::String)) return detail::nested(key, invalid_type(value, "a string"));
            out[key] = value.string;
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>) {
        if (!node.is(Node::Kind::Array)) return invalid_type(node, "a pair of strings");
        if (node.items.size() != 2)
            return "invalid length " + std::to_string(node.items.size()) + ", expected a pair of strings";
        if (auto error = read(node.items[0], out.first)) return error;
        return read(node.items[1], out.second);
    } else if constexpr (detail::is_tagged_union<T>::value || detail::KitUnion<T>) {
        return read_union(node, out, "a tagged record", false);
    } else {
        static_assert(is_record<T>, "no reading rule for this type");
        return detail::read_record(node, out);
    }
}

}  // namespace wire

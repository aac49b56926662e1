#pragma once

// Tagged unions that travel as one flat JSON object: the key "type" names the kind and the
// payload record's keys stand beside it. A union is declared as a table, one row per kind:
//
//   struct SessionInput : TaggedUnion<SessionInput,
//       Kind<"text", SessionInputText>,
//       Kind<"slash", SessionInputSlash>,
//       Kind<"key", SessionInputKey>> {
//       using TaggedUnion::TaggedUnion;
//   };
//
// Reading compares "type" with the kinds in table order; a known kind whose payload does not fit
// fails (the error names the kind), and any other kind is kept as UnknownKind instead of failing.
// A union whose unknown kinds must be written back bare declares
// `static constexpr bool keepsUnknownFields = false;`.

#include <TarvoKit/Wire/Coding.h>

#include <boost/mp11/algorithm.hpp>
#include <boost/mp11/set.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace Wire {

template <std::size_t N>
struct KindLiteral {
    char text[N]{};
    constexpr KindLiteral(const char (&literal)[N]) { std::copy_n(literal, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// One row of a union's table: the kind string and the payload record it carries.
template <KindLiteral Literal, class Payload>
struct Kind {
    static constexpr std::string_view kind = Literal.view();
    using PayloadType = Payload;
};

// A kind this client does not know, with the other members of its object when the union keeps them.
struct UnknownKind {
    std::string kind;
    JSONValue::Object fields;

    friend bool operator==(const UnknownKind&, const UnknownKind&) = default;
};

// Equality and hashing of a union, kept out of the class so that a large union can compile them
// once (WIRE_UNION, WIRE_UNION_INSTANTIATE) instead of in every file that compares or hashes it.
template <class Union>
bool unionEqual(const Union& a, const Union& b)
{
    return a.value() == b.value();
}

template <class Union>
std::size_t unionHash(const Union& value)
{
    std::size_t seed = value.index();
    std::visit(
        [&seed](const auto& payload) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(payload)>, UnknownKind>) {
                boost::hash_combine(seed, payload.kind);
                for (const auto& [key, field] : payload.fields) {
                    boost::hash_combine(seed, key);
                    boost::hash_combine(seed, field.hash());
                }
            } else {
                boost::hash_combine(seed, hashValue(payload));
            }
        },
        value.value());
    return seed;
}

template <class Derived, class... Kinds>
class TaggedUnion {
public:
    using Value = std::variant<typename Kinds::PayloadType..., UnknownKind>;
    static constexpr std::size_t knownKindCount = sizeof...(Kinds);
    static constexpr std::array<std::string_view, knownKindCount> kinds{Kinds::kind...};
    static constexpr std::string_view typeKey = "type";
    static constexpr bool isTaggedUnion = true;

    static_assert(boost::mp11::mp_is_set<boost::mp11::mp_list<typename Kinds::PayloadType...>>::value,
                  "each kind needs its own payload record");

    TaggedUnion() = default;
    template <class Payload>
        requires(std::is_same_v<Payload, typename Kinds::PayloadType> || ... || std::is_same_v<Payload, UnknownKind>)
    TaggedUnion(Payload payload)
        // By position: the variant's converting constructor weighs every kind at each call site.
        : m_value(std::in_place_index<boost::mp11::mp_find<boost::mp11::mp_list<typename Kinds::PayloadType..., UnknownKind>,
                                                             Payload>::value>,
                  std::move(payload))
    {
    }

    std::string_view kind() const
    {
        if (const UnknownKind* other = unknown())
            return other->kind;
        return kinds[m_value.index()];
    }
    // Position of the kind in the table; the unknown case comes last.
    std::size_t index() const { return m_value.index(); }
    template <class Payload>
    const Payload* get() const { return std::get_if<Payload>(&m_value); }
    template <class Payload>
    Payload* get() { return std::get_if<Payload>(&m_value); }
    const UnknownKind* unknown() const { return std::get_if<UnknownKind>(&m_value); }
    const Value& value() const { return m_value; }
    Value& value() { return m_value; }

    friend bool operator==(const Derived& a, const Derived& b) { return unionEqual(a, b); }
    std::size_t hash() const { return unionHash(static_cast<const Derived&>(*this)); }

private:
    Value m_value{std::in_place_index<knownKindCount>};
};

template <class T>
concept TaggedUnionType = requires {
    { T::isTaggedUnion } -> std::convertible_to<bool>;
    typename T::Value;
};

template <class T>
constexpr bool keepsUnknownFields()
{
    if constexpr (requires { T::keepsUnknownFields; })
        return T::keepsUnknownFields;
    else
        return true;
}

} // namespace Wire

// For a union of many kinds, declared inside its struct: copying, moving and destroying are compiled
// once, in the .cpp that says WIRE_UNION_INSTANTIATE(Type), rather than in every file using the union.
#define WIRE_UNION_MEMBERS(Type)                                                                    \
    Type() = default;                                                                               \
    Type(const Type&);                                                                              \
    Type(Type&&) noexcept;                                                                          \
    Type& operator=(const Type&);                                                                   \
    Type& operator=(Type&&) noexcept;                                                               \
    ~Type();

// Declared after the union's struct, in its namespace: its equality and hashing are compiled in
// one .cpp too, the one that says WIRE_UNION_INSTANTIATE(Type) inside the same namespace.
#define WIRE_UNION(Type)                                                                            \
    extern template bool unionEqual<Type>(const Type&, const Type&);                                \
    extern template std::size_t unionHash<Type>(const Type&);

#define WIRE_UNION_INSTANTIATE(Type)                                                                \
    static_assert(std::is_nothrow_move_constructible_v<Type::Value> && std::is_nothrow_move_assignable_v<Type::Value>, \
                  "moving a union must not throw");                                                 \
    Type::Type(const Type&) = default;                                                              \
    Type::Type(Type&&) noexcept = default;                                                          \
    Type& Type::operator=(const Type&) = default;                                                   \
    Type& Type::operator=(Type&&) noexcept = default;                                               \
    Type::~Type() = default;                                                                        \
    template bool unionEqual<Type>(const Type&, const Type&);                                       \
    template std::size_t unionHash<Type>(const Type&);

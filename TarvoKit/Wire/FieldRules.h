#pragma once

// How a record's fields travel, declared beside the record and followed by both of its readers:
// the kit's lenient coder (CodingImpl.h) and the runner's strict reader. Only lists of names live
// here, no coding templates, so that either reader can include it cheaply.
//   - WIRE_DEFAULTS: fields that read a missing key as their initial value (the lenient coder reads
//     null so too; the strict reader refuses null);
//   - WIRE_KEYS: fields whose JSON key is not their name;
//   - WIRE_OMIT_EMPTY: fields that both writers leave out while they are empty (an empty list, text
//     or map, false, 0); their readers take a missing key as the initial value, so such a field is
//     also named in WIRE_DEFAULTS;
//   - WIRE_NULL_WHEN_ABSENT: optional fields that both writers write as null while they are absent,
//     where any other absent optional field leaves its key out;
//   - WIRE_FLATTEN: record fields, or variants of records, whose keys both writers write beside the
//     record's own, with no key of their own (of a variant, the held alternative's keys); the lenient
//     coder reads them from the same object, the strict reader reads no such record (they travel only
//     from the runner);
//   - WIRE_STRICT_DEFAULTS: further fields the strict reader alone reads as their initial value when
//     the key is missing;
//   - WIRE_STRICT_NON_NULL: optional fields the strict reader refuses as null, while a missing key
//     still reads as absent;
//   - WIRE_STRICT_UUID: text fields the strict reader accepts only as a UUID, which it keeps in its
//     36-character lower-case form;
//   - WIRE_STRICT_UNREAD: fields the strict reader does not know: their keys are skipped like any
//     unknown key, and the array form has no place for them.

#include <boost/preprocessor/seq/for_each.hpp>
#include <boost/preprocessor/stringize.hpp>
#include <boost/preprocessor/tuple/elem.hpp>
#include <boost/preprocessor/variadic/size.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace Wire {

// The wire name of a declared identifier: a trailing underscore only dodges a C++ keyword
// (`new_` is "new").
constexpr std::string_view wireName(std::string_view identifier)
{
    if (!identifier.empty() && identifier.back() == '_')
        identifier.remove_suffix(1);
    return identifier;
}

// Fields that read a missing key as their initial value. Specialised by WIRE_DEFAULTS.
template <class T>
struct Defaults {
    static constexpr std::array<std::string_view, 0> fields{};
};

// Fields whose JSON key is not their name, as (field, key) pairs. Specialised by WIRE_KEYS.
template <class T>
struct Keys {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 0> renamed{};
};

// Fields left out of the written object while empty. Specialised by WIRE_OMIT_EMPTY.
template <class T>
struct OmitEmpty {
    static constexpr std::array<std::string_view, 0> fields{};
};

// Optional fields written as null while absent. Specialised by WIRE_NULL_WHEN_ABSENT.
template <class T>
struct NullWhenAbsent {
    static constexpr std::array<std::string_view, 0> fields{};
};

// Record fields, or variants of records, written flat beside their record's own keys. Specialised by
// WIRE_FLATTEN.
template <class T>
struct Flatten {
    static constexpr std::array<std::string_view, 0> fields{};
};

// Fields the strict reader reads as their initial value when missing, beyond Defaults.
// Specialised by WIRE_STRICT_DEFAULTS.
template <class T>
struct StrictDefaults {
    static constexpr std::array<std::string_view, 0> fields{};
};

// Optional fields the strict reader refuses as null. Specialised by WIRE_STRICT_NON_NULL.
template <class T>
struct StrictNonNull {
    static constexpr std::array<std::string_view, 0> fields{};
};

// Text fields the strict reader reads as a UUID. Specialised by WIRE_STRICT_UUID.
template <class T>
struct StrictUuid {
    static constexpr std::array<std::string_view, 0> fields{};
};

// Fields the strict reader skips. Specialised by WIRE_STRICT_UNREAD.
template <class T>
struct StrictUnread {
    static constexpr std::array<std::string_view, 0> fields{};
};

template <std::size_t N>
constexpr bool namesField(const std::array<std::string_view, N>& fields, std::string_view field)
{
    for (std::string_view name : fields)
        if (name == field)
            return true;
    return false;
}

// The JSON key of a field: its name, or the key WIRE_KEYS gives it.
template <class T>
constexpr std::string_view jsonKey(std::string_view field)
{
    for (const auto& [name, key] : Keys<T>::renamed)
        if (name == field)
            return key;
    return field;
}

} // namespace Wire

#define WIRE_PP_STRING_ELEMENT(r, data, element) BOOST_PP_STRINGIZE(element),

#define WIRE_PP_FIELD_LIST(Trait, Type, ...)                                                       \
    template <>                                                                                    \
    struct Wire::Trait<Type> {                                                                     \
        static constexpr std::array<std::string_view, BOOST_PP_VARIADIC_SIZE(__VA_ARGS__)> fields{ \
            BOOST_PP_SEQ_FOR_EACH(WIRE_PP_STRING_ELEMENT, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))  \
        };                                                                                         \
    };

// Names the fields of `Type` that have a reading default (their member initialiser).
#define WIRE_DEFAULTS(Type, ...) WIRE_PP_FIELD_LIST(Defaults, Type, __VA_ARGS__)

// Names the fields of `Type` that are not written while empty.
#define WIRE_OMIT_EMPTY(Type, ...) WIRE_PP_FIELD_LIST(OmitEmpty, Type, __VA_ARGS__)

// Names the optional fields of `Type` that are written as null while absent.
#define WIRE_NULL_WHEN_ABSENT(Type, ...) WIRE_PP_FIELD_LIST(NullWhenAbsent, Type, __VA_ARGS__)

// Names the fields of `Type`, records or variants of records, whose keys are written beside its own.
#define WIRE_FLATTEN(Type, ...) WIRE_PP_FIELD_LIST(Flatten, Type, __VA_ARGS__)

// Names the fields of `Type` the strict reader alone reads as their initial value when missing.
#define WIRE_STRICT_DEFAULTS(Type, ...) WIRE_PP_FIELD_LIST(StrictDefaults, Type, __VA_ARGS__)

// Names the optional fields of `Type` the strict reader refuses as null.
#define WIRE_STRICT_NON_NULL(Type, ...) WIRE_PP_FIELD_LIST(StrictNonNull, Type, __VA_ARGS__)

// Names the text fields of `Type` the strict reader accepts only as a UUID.
#define WIRE_STRICT_UUID(Type, ...) WIRE_PP_FIELD_LIST(StrictUuid, Type, __VA_ARGS__)

// Names the optional fields of `Type` the strict reader does not know.
#define WIRE_STRICT_UNREAD(Type, ...) WIRE_PP_FIELD_LIST(StrictUnread, Type, __VA_ARGS__)

#define WIRE_PP_KEY_ELEMENT(r, data, element)                                                      \
    std::pair<std::string_view, std::string_view>{BOOST_PP_STRINGIZE(BOOST_PP_TUPLE_ELEM(2, 0, element)), \
                                                  BOOST_PP_TUPLE_ELEM(2, 1, element)},

// Gives fields of `Type` a JSON key other than their name: `WIRE_KEYS(T, (resumeFrom, "resume_from"))`.
#define WIRE_KEYS(Type, ...)                                                                       \
    template <>                                                                                    \
    struct Wire::Keys<Type> {                                                                      \
        static constexpr std::array<std::pair<std::string_view, std::string_view>,                 \
                                    BOOST_PP_VARIADIC_SIZE(__VA_ARGS__)>                           \
            renamed{BOOST_PP_SEQ_FOR_EACH(WIRE_PP_KEY_ELEMENT, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))}; \
    };

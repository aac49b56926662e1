#pragma once

// Decoding straight from the JSON tokenizer into records, with no JSON tree in between: the fast
// way to read a large message. It follows the generic coder's rules (CodingImpl.h) for every text
// it accepts, and gives up on any text the generic coder would refuse or read in a way it does not
// follow (keys repeated, a union whose "type" is not its first key, an unknown kind, open-shaped
// JSONValue payloads). The caller then reads the same text with the generic coder, which gives the
// message or its exact error: this path never has errors of its own.
// Include it only in the .cpp that instantiates a type's token decoding (tokenDecode<T>).

#include <TarvoKit/Wire/CodingImpl.h>
#include <TarvoKit/Wire/Text.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wire::detail::tokens {

struct Frame;

// What reading a value of one type does with each kind of token; false gives up.
struct SlotOps {
    bool (*string)(void* target, std::string_view text);
    bool (*int64)(void* target, std::int64_t value);
    bool (*uint64)(void* target, std::uint64_t value);
    bool (*double_)(void* target, double value);
    bool (*boolean)(void* target, bool value);
    bool (*null)(void* target);
    // Starts reading an object or an array into the target by filling in `frame`.
    bool (*object)(void* target, Frame& frame);
    bool (*array)(void* target, Frame& frame);
};

// Where the next value goes. A defaulted field keeps its initial value when it reads null.
struct Slot {
    void* target = nullptr;
    const SlotOps* ops = nullptr;
    bool nullKeepsValue = false;
};

// What an open object or array does with its keys or elements and its end; false gives up. A
// frame left open by a text given up on is abandoned, innermost first, when `abandon` is set.
struct FrameOps {
    bool (*key)(Frame& frame, std::string_view key, Slot& slot);
    void (*element)(Frame& frame, Slot& slot);
    bool (*end)(const Frame& frame);
    void (*abandon)(const Frame& frame) = nullptr;
};

// The key naming a tagged union's kind.
constexpr std::string_view unionTypeKey = "type";

// Records with more fields than this are not read here (none comes near it).
constexpr std::size_t maxRecordFields = 128;

// An object or array being read.
struct Frame {
    void* target = nullptr;
    const FrameOps* ops = nullptr;
    bool isArray = false;
    // The payload of a tagged union, whose "type" key has been read already.
    bool unionPayload = false;
    // The field expected next: keys usually come in the order the fields are declared.
    std::size_t nextField = 0;
    std::bitset<maxRecordFields> seen;
};

// Values nobody reads: unknown keys and what they hold.
extern const SlotOps skipSlot;
extern const FrameOps skipFrame;

// Reads `text` into the value behind `root`; false when the text is not read here.
bool readTokens(std::string_view text, Slot root);

template <class T>
struct Read;

template <class T>
constexpr SlotOps slotOps = {&Read<T>::string, &Read<T>::int64, &Read<T>::uint64, &Read<T>::double_,
                             &Read<T>::boolean, &Read<T>::null, &Read<T>::object, &Read<T>::array};

template <class T>
Slot slotOf(T& target)
{
    return Slot{&target, &slotOps<T>, false};
}

template <class Int>
bool integerFrom(std::int64_t value, Int& out)
{
    if constexpr (std::is_unsigned_v<Int>) {
        if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<Int>::max())
            return false;
    } else if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
        return false;
    }
    out = static_cast<Int>(value);
    return true;
}

template <class Int>
bool integerFrom(std::uint64_t value, Int& out)
{
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
        return false;
    out = static_cast<Int>(value);
    return true;
}

template <class Int>
bool integerFrom(double value, Int& out)
{
    if (std::trunc(value) != value)
        return false;
    const double upper = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    const double lower = std::is_unsigned_v<Int> ? 0.0 : -upper;
    if (value < lower || value >= upper)
        return false;
    out = static_cast<Int>(value);
    return true;
}

// A number read into a field: integers in range, or any number into a double.
template <class T, class Number>
bool numberFrom(Number value, T& out)
{
    if constexpr (std::is_same_v<T, bool>) {
        return false;
    } else if constexpr (std::is_integral_v<T>) {
        return integerFrom(value, out);
    } else if constexpr (std::is_same_v<T, double>) {
        out = static_cast<double>(value);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        return numberFrom(value, emplaceBlank(out));
    } else {
        return false;
    }
}

// One field of a record as the token reader sees it.
struct FieldEntry {
    std::string_view key;
    Slot (*slot)(void* record);
    // Neither optional nor defaulted: a missing key fails.
    bool required = false;
};

template <class T>
struct RecordFields {
    std::vector<FieldEntry> fields;
    std::bitset<maxRecordFields> required;
    bool hasTypeField = false;

    RecordFields()
    {
        boost::mp11::mp_for_each<decltype(recordMembers<T>())>([this](auto member) {
            using Member = decltype(member);
            using Field = std::remove_cvref_t<decltype(std::declval<T&>().*Member::pointer)>;
            constexpr std::string_view name = wireName(Member::name);
            constexpr bool defaulted = namesField(Defaults<T>::fields, name);
            FieldEntry entry;
            entry.key = jsonKey<T>(name);
            entry.slot = [](void* record) {
                return Slot{&(static_cast<T*>(record)->*Member::pointer), &slotOps<Field>, defaulted && !IsOptional<Field>::value};
            };
            entry.required = !defaulted && !IsOptional<Field>::value;
            if (entry.required)
                required.set(fields.size());
            hasTypeField = hasTypeField || entry.key == unionTypeKey;
            fields.push_back(entry);
        });
        buildSlots();
    }

    static const RecordFields& table()
    {
        static const RecordFields fields;
        return fields;
    }

    // The expected field first: a writer that keeps the order of the fields, leaving out absent
    // ones, usually names it, or one a few fields on. Other writers keep an order of their own, and
    // a key is then looked up by its hash rather than compared with every field's.
    std::size_t find(std::string_view key, std::size_t expected) const
    {
        const std::size_t count = fields.size();
        for (std::size_t i = expected; i < std::min(expected + nearbyFields, count); ++i)
            if (sameKey(fields[i].key, key))
                return i;
        for (std::size_t at = keyHash(key) & m_slotMask;; at = (at + 1) & m_slotMask) {
            const std::uint8_t slot = m_slots[at];
            if (slot == 0)
                return count;
            if (sameKey(fields[slot - 1].key, key))
                return slot - 1;
        }
    }

private:
    // Fields tried in order from the expected one before the hash is.
    static constexpr std::size_t nearbyFields = 3;

    // Keys are short: compared in place, eight characters at a time, rather than by a call.
    static bool sameKey(std::string_view field, std::string_view key)
    {
        if (field.size() != key.size())
            return false;
        std::size_t at = 0;
        for (; at + 8 <= key.size(); at += 8) {
            std::uint64_t one;
            std::uint64_t other;
            std::memcpy(&one, field.data() + at, 8);
            std::memcpy(&other, key.data() + at, 8);
            if (one != other)
                return false;
        }
        for (; at < key.size(); ++at)
            if (field[at] != key[at])
                return false;
        return true;
    }

    // Mixes the length and three of the characters: cheap, and enough to tell a record's keys apart.
    static std::size_t keyHash(std::string_view key)
    {
        if (key.empty())
            return 0;
        const auto at = [&key](std::size_t index) { return static_cast<std::size_t>(static_cast<unsigned char>(key[index])); };
        return (key.size() * 0x9E3779B1u) ^ (at(0) * 0x85EBCA77u) ^ (at(key.size() / 2) * 0xC2B2AE3Du) ^ (at(key.size() - 1) * 0x27D4EB2Fu);
    }

    // An open-addressed table at most half full: each slot holds a field's index plus one, or 0.
    void buildSlots()
    {
        std::size_t size = 4;
        while (size < 2 * fields.size())
            size *= 2;
        m_slots.assign(size, 0);
        m_slotMask = size - 1;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::size_t at = keyHash(fields[i].key) & m_slotMask;
            while (m_slots[at] != 0)
                at = (at + 1) & m_slotMask;
            m_slots[at] = static_cast<std::uint8_t>(i + 1);
        }
    }

    std::vector<std::uint8_t> m_slots;
    std::size_t m_slotMask = 0;
};

template <class T>
struct RecordFrame {
    static bool key(Frame& frame, std::string_view key, Slot& slot)
    {
        const RecordFields<T>& table = RecordFields<T>::table();
        const std::size_t index = table.find(key, frame.nextField);
        if (index == table.fields.size()) {
            // A second "type" would be the one the generic coder goes by.
            if (frame.unionPayload && key == unionTypeKey)
                return false;
            slot = Slot{nullptr, &skipSlot, false};
            return true;
        }
        if (frame.seen.test(index))
            return false;
        frame.seen.set(index);
        frame.nextField = index + 1;
        slot = table.fields[index].slot(frame.target);
        return true;
    }

    static bool end(const Frame& frame)
    {
        return (RecordFields<T>::table().required & ~frame.seen).none();
    }

    static constexpr FrameOps ops = {&key, nullptr, &end};
};

// A list's elements are read into a scratch list of their type and moved into the list at its end,
// which then takes the room it needs once: grown as they came, a list of a few elements took
// several allocations and moved its elements more than once, and as many again to give back the
// room it did not use (records keep their lists for as long as the app holds them). The scratch
// list serves one list of the type at a time: a list of the same type inside one of its elements
// (whose element is still being read there) grows in place instead.
template <class T>
struct ListFrame {
    using Element = typename T::value_type;

    // Room kept between lists; a scratch list grown past it for a long list gives its room back.
    static constexpr std::size_t keptScratchBytes = 64 * 1024;

    static std::vector<Element>& scratch()
    {
        thread_local std::vector<Element> elements;
        return elements;
    }

    static void open(T& list, Frame& frame)
    {
        list.clear();
        frame = Frame{&list, scratch().empty() ? &gatheredOps : &inPlaceOps, true};
    }

    static void gather(Frame&, Slot& slot) { slot = slotOf(emplaceBlank(scratch())); }
    static bool endGathered(const Frame& frame)
    {
        std::vector<Element>& elements = scratch();
        T& list = *static_cast<T*>(frame.target);
        list.reserve(elements.size());
        std::move(elements.begin(), elements.end(), std::back_inserter(list));
        abandonGathered(frame);
        return true;
    }
    static void abandonGathered(const Frame&)
    {
        std::vector<Element>& elements = scratch();
        elements.clear();
        if (elements.capacity() * sizeof(Element) > keptScratchBytes)
            std::vector<Element>().swap(elements);
    }

    static void growInPlace(Frame& frame, Slot& slot) { slot = slotOf(emplaceBlank(*static_cast<T*>(frame.target))); }
    static bool endInPlace(const Frame& frame)
    {
        static_cast<T*>(frame.target)->shrink_to_fit();
        return true;
    }

    static constexpr FrameOps gatheredOps = {nullptr, &gather, &endGathered, &abandonGathered};
    static constexpr FrameOps inPlaceOps = {nullptr, &growInPlace, &endInPlace};
};

template <class T>
struct MapFrame {
    static bool key(Frame& frame, std::string_view key, Slot& slot)
    {
        auto& map = *static_cast<T*>(frame.target);
        slot = slotOf(map.insert_or_assign(std::string(key), blankValue<typename T::mapped_type>()).first->second);
        return true;
    }
    static bool end(const Frame&) { return true; }
    static constexpr FrameOps ops = {&key, nullptr, &end};
};

// The value of a union's "type" key: picks the kind, and turns the union's frame into its payload's.
template <class T>
struct UnionKind {
    static bool string(void* target, std::string_view kind)
    {
        Frame& frame = *static_cast<Frame*>(target);
        T& out = *static_cast<T*>(frame.target);
        bool read = false;
        boost::mp11::mp_for_each<boost::mp11::mp_iota_c<T::knownKindCount>>([&](auto index) {
            using Payload = std::variant_alternative_t<decltype(index)::value, typename T::Value>;
            if constexpr (Record<Payload> && !TaggedUnionType<Payload>) {
                if (read || kind != T::kinds[index] || RecordFields<Payload>::table().hasTypeField)
                    return;
                auto& payload = out.value().template emplace<decltype(index)::value>();
                read = Read<Payload>::object(&payload, frame);
                frame.unionPayload = true;
            }
        });
        return read;
    }
    static bool refuse(void*) { return false; }
    static bool refuseObject(void*, Frame&) { return false; }
    static bool refuseArray(void*, Frame&) { return false; }
    template <class Value>
    static bool refuseValue(void*, Value) { return false; }

    static constexpr SlotOps ops = {&string, &refuseValue<std::int64_t>, &refuseValue<std::uint64_t>, &refuseValue<double>,
                                    &refuseValue<bool>, &refuse, &refuseObject, &refuseArray};
};

template <class T>
struct UnionFrame {
    static_assert(T::typeKey == unionTypeKey);
    // Only "type" may come first; the payload's keys then go to the payload's frame.
    static bool key(Frame& frame, std::string_view key, Slot& slot)
    {
        if (key != T::typeKey)
            return false;
        slot = Slot{&frame, &UnionKind<T>::ops, false};
        return true;
    }
    static bool end(const Frame&) { return false; }
    static constexpr FrameOps ops = {&key, nullptr, &end};
};

template <class T>
struct Read {
    static T& out(void* target) { return *static_cast<T*>(target); }

    static bool string(void* target, std::string_view text)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            out(target).assign(text);
            return true;
        } else if constexpr (std::is_same_v<T, Text>) {
            out(target) = Text(text);
            return true;
        } else if constexpr (StringEnumType<T>) {
            out(target) = T::fromRaw(text);
            return true;
        } else if constexpr (IsOptional<T>::value) {
            return Read<typename T::value_type>::string(&emplaceBlank(out(target)), text);
        } else {
            return false;
        }
    }
    static bool int64(void* target, std::int64_t value) { return numberFrom(value, out(target)); }
    static bool uint64(void* target, std::uint64_t value) { return numberFrom(value, out(target)); }
    static bool double_(void* target, double value) { return numberFrom(value, out(target)); }
    static bool boolean(void* target, bool value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            out(target) = value;
            return true;
        } else if constexpr (IsOptional<T>::value) {
            return Read<typename T::value_type>::boolean(&emplaceBlank(out(target)), value);
        } else {
            return false;
        }
    }
    static bool null(void* target)
    {
        if constexpr (IsOptional<T>::value) {
            out(target).reset();
            return true;
        } else {
            return false;
        }
    }
    static bool object(void* target, Frame& frame)
    {
        if constexpr (IsOptional<T>::value) {
            return Read<typename T::value_type>::object(&emplaceBlank(out(target)), frame);
        } else if constexpr (IsMap<T>::value) {
            out(target).clear();
            frame = Frame{target, &MapFrame<T>::ops};
            return true;
        } else if constexpr (TaggedUnionType<T>) {
            frame = Frame{target, &UnionFrame<T>::ops};
            return true;
        } else if constexpr (Record<T> && !std::is_same_v<T, JSONValue>) {
            static_assert(boost::mp11::mp_size<decltype(recordMembers<T>())>::value <= maxRecordFields);
            if constexpr (requires(const boost::json::object& object) { Hooks<T>::afterDecode(out(target), object); })
                return false;
            frame = Frame{target, &RecordFrame<T>::ops};
            return true;
        } else {
            return false;
        }
    }
    static bool array(void* target, Frame& frame)
    {
        if constexpr (IsOptional<T>::value) {
            return Read<typename T::value_type>::array(&emplaceBlank(out(target)), frame);
        } else if constexpr (IsVector<T>::value) {
            ListFrame<T>::open(out(target), frame);
            return true;
        } else {
            return false;
        }
    }
};

// `T` read straight from the tokens of `text`, or nothing when the generic coder must read it.
template <class T>
std::optional<T> tokenDecode(std::string_view text)
{
    std::optional<T> value(std::in_place);
    if (!readTokens(text, slotOf(*value)))
        return std::nullopt;
    return value;
}

} // namespace Wire::detail::tokens

#pragma once
// What still identifies a request when its answer cannot come: its request, session, task, draft or port
// id and the few fields its failure reply carries back, read by key from wherever they survive (the frame
// that did not decode, the request that could not be served, the answer too big to send).
#include <TarvoKit/Wire/Strict/Read.h>
#include <TarvoKit/Wire/Strict/Uuid.h>
#include <TarvoKit/Wire/Strict/Write.h>

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace protocol {

// Why a request gets its failure reply instead of its answer.
enum class Cause {
    unreadable,   // its frame did not decode
    unavailable,  // its module is not part of this build
    failed,       // its work stopped with an exception
    oversized,    // its answer was too big to send
};

struct Failed {
    Cause cause = Cause::unreadable;
    std::string message;
};

class Known {
public:
    virtual ~Known() = default;
    virtual std::optional<std::string> text(std::string_view key) const = 0;
    virtual std::optional<std::uint16_t> port(std::string_view key) const = 0;
    virtual std::optional<bool> flag(std::string_view key) const = 0;
    // The texts of a list; none when the list is absent or unreadable.
    virtual std::vector<std::string> texts(std::string_view key) const = 0;

    std::optional<wire::Uuid> uuid(std::string_view key) const {
        const auto value = text(key);
        return value ? wire::Uuid::parse(*value) : std::nullopt;
    }
};

// The fields of a frame of `Kind` that failed to decode, read one at a time the way the decoder places
// them: by key in the object form (a key given twice reads as absent), by position in the array form.
// Only the kind's own fields are read.
template <class Kind>
class FrameFields final : public Known {
public:
    explicit FrameFields(const wire::Node& frame) : m_frame(frame) {}

    std::optional<std::string> text(std::string_view key) const override {
        const wire::Node* value = find(key);
        if (!value || !value->is(wire::Node::Kind::String)) return std::nullopt;
        return value->string;
    }
    std::optional<std::uint16_t> port(std::string_view key) const override { return read_as<std::uint16_t>(key); }
    std::optional<bool> flag(std::string_view key) const override { return read_as<bool>(key); }
    std::vector<std::string> texts(std::string_view key) const override {
        return read_as<std::vector<std::string>>(key).value_or(std::vector<std::string>{});
    }

private:
    template <class T>
    std::optional<T> read_as(std::string_view key) const {
        const wire::Node* value = find(key);
        T out{};
        if (!value || wire::read(*value, out)) return std::nullopt;
        return out;
    }

    const wire::Node* find(std::string_view key) const {
        std::size_t at = 1;
        const wire::Node* found = nullptr;
        boost::mp11::mp_for_each<wire::members_of<Kind>>([&](auto member) {
            const std::size_t position = at++;
            if (found || member.name != key) return;
            found = m_frame.is(wire::Node::Kind::Object) ? by_key(key) : by_position(position);
        });
        return found;
    }

    const wire::Node* by_key(std::string_view key) const {
        const wire::Node* found = nullptr;
        for (const auto& [name, value] : m_frame.members) {
            if (name != key) continue;
            if (found) return nullptr;
            found = &value;
        }
        return found;
    }

    const wire::Node* by_position(std::size_t position) const {
        return position < m_frame.items.size() ? &m_frame.items[position] : nullptr;
    }

    const wire::Node& m_frame;
};

// The fields of a record the runner holds (a decoded request, an answer), by key; "a.b" reads the field
// `b` of the record in field `a`.
template <class Record>
class RecordFields final : public Known {
public:
    explicit RecordFields(const Record& record) : m_record(record) {}

    std::optional<std::string> text(std::string_view key) const override {
        std::optional<std::string> out;
        visit(m_record, key, [&](const auto& value) {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) out = value;
            else if constexpr (std::is_same_v<V, std::optional<std::string>>) out = value;
            else if constexpr (std::is_same_v<V, wire::Uuid>) out = value.text();
            else if constexpr (std::is_same_v<V, std::optional<wire::Uuid>>) {
                if (value) out = value->text();
            }
        });
        return out;
    }
    std::optional<std::uint16_t> port(std::string_view key) const override { return as<std::uint16_t>(key); }
    std::optional<bool> flag(std::string_view key) const override { return as<bool>(key); }
    std::vector<std::string> texts(std::string_view key) const override {
        return as<std::vector<std::string>>(key).value_or(std::vector<std::string>{});
    }

private:
    template <class T>
    std::optional<T> as(std::string_view key) const {
        std::optional<T> out;
        visit(m_record, key, [&](const auto& value) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, T>) out = value;
        });
        return out;
    }

    template <class R, class Visit>
    static void visit(const R& record, std::string_view key, const Visit& found) {
        const auto dot = key.find('.');
        const std::string_view name = key.substr(0, dot);
        boost::mp11::mp_for_each<wire::members_of<R>>([&](auto member) {
            if (member.name != name) return;
            const auto& value = record.*member.pointer;
            if (dot == std::string_view::npos) {
                found(value);
            } else {
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (boost::describe::has_describe_members<V>::value) visit(value, key.substr(dot + 1), found);
            }
        });
    }

    const Record& m_record;
};

}  // namespace protocol

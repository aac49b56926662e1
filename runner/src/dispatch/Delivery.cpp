#include "dispatch/Delivery.h"

#include "base/Text.h"
#include "dispatch/Kinds.h"
#include "protocol/Known.h"

#include <boost/mp11/algorithm.hpp>
#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dispatch {

namespace {

namespace out = protocol::outbound;

std::string too_big(std::size_t size) {
    return fmt::format("The answer was too big to send ({:.1f} MB).", static_cast<double>(size) / 1048576.0);
}

// Reports the runner sends of its own accord, which the next connection sends afresh. The answers of
// rows marked stale offline are stale too.
using StaleReports = boost::mp11::mp_list<out::Repos, out::Git, out::Ports, out::Worktrees, wire::message::Hello,
                                          wire::message::Capabilities, wire::message::HealthReport,
                                          wire::message::SessionActivity, wire::message::SessionCostReport>;

template <class Row>
using answers_of = boost::mp11::mp_transform<std::type_identity, typename Row::Answers>;

// The message as a `T`, whether it is one of the runner's own kinds or one of the shared union's.
template <class T>
const T* holds(const protocol::Outbound& message) {
    if constexpr (boost::mp11::mp_contains<protocol::OutboundKind, T>::value) {
        return std::get_if<T>(&message.kind);
    } else {
        static_assert(boost::mp11::mp_contains<wire::RunnerMessage, T>::value, "an answer is an outbound kind");
        const auto* shared = std::get_if<wire::RunnerMessage>(&message.kind);
        return shared ? std::get_if<T>(shared) : nullptr;
    }
}

// What of an answer too big to send its failure reply may carry back: the ids that tell the factory which
// request it answers. Every other field could be as big as the answer was.
class IdsOnly final : public protocol::Known {
public:
    explicit IdsOnly(const protocol::Known& answer) : m_answer(answer) {}

    std::optional<std::string> text(std::string_view key) const override {
        const std::string_view name = key.substr(key.rfind('.') + 1);
        if (name != "id" && !name.ends_with("Id")) return std::nullopt;
        return m_answer.text(key);
    }
    std::optional<std::uint16_t> port(std::string_view) const override { return std::nullopt; }
    std::optional<bool> flag(std::string_view) const override { return std::nullopt; }
    std::vector<std::string> texts(std::string_view) const override { return {}; }

private:
    const protocol::Known& m_answer;
};

// A folder path is at most this long on this system: the failure reply of a listing keeps its path, which
// tells the factory's picker which folder could not be shown, up to this many bytes.
constexpr std::size_t kPathBound = 4096;

// The listing's failure reply takes the listing's path back, cut to the bound (and saying so) when longer.
void keep_path(protocol::Outbound& reply, const out::FsListing& listing) {
    auto* failed = std::get_if<out::FsListing>(&reply.kind);
    if (failed == nullptr) return;
    const std::size_t kept = text::utf8_prefix(listing.path, kPathBound);
    failed->path = listing.path.substr(0, kept);
    if (kept < listing.path.size() && failed->error)
        *failed->error += fmt::format(" Its path is cut to its first {} bytes.", kept);
}

}  // namespace

std::optional<protocol::Outbound> oversized(const protocol::Outbound& message, std::size_t size) {
    std::optional<protocol::Outbound> reply;
    table::for_each_row([&](const auto& row) {
        using Row = std::remove_cvref_t<decltype(row)>;
        if (reply || !protocol::given(row.failure) || row.stale_offline) return;
        boost::mp11::mp_for_each<answers_of<Row>>([&](auto answer) {
            using Answer = typename decltype(answer)::type;
            if (reply) return;
            if (const Answer* held = holds<Answer>(message)) {
                reply = row.failure(IdsOnly(protocol::RecordFields<Answer>(*held)),
                                    protocol::Failed{protocol::Cause::oversized, too_big(size)});
                if constexpr (std::is_same_v<Answer, out::FsListing>)
                    if (reply) keep_path(*reply, *held);
            }
        });
    });
    return reply;
}

bool stale_offline(const protocol::Outbound& message) {
    bool stale = false;
    boost::mp11::mp_for_each<boost::mp11::mp_transform<std::type_identity, StaleReports>>([&](auto report) {
        stale = stale || holds<typename decltype(report)::type>(message) != nullptr;
    });
    table::for_each_row([&](const auto& row) {
        using Row = std::remove_cvref_t<decltype(row)>;
        if (!row.stale_offline) return;
        boost::mp11::mp_for_each<answers_of<Row>>([&](auto answer) {
            stale = stale || holds<typename decltype(answer)::type>(message) != nullptr;
        });
    });
    return stale;
}

protocol::Delivery delivery() { return protocol::Delivery{&oversized, &stale_offline}; }

}  // namespace dispatch

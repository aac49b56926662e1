#include "protocol/Outbound.h"

#include "base/Overloaded.h"
#include "protocol/Kinds.h"

#include <boost/mp11/algorithm.hpp>
#include <fmt/format.h>
#include <type_traits>

namespace protocol {

namespace {

std::string too_big(std::size_t size) {
    return fmt::format("The answer was too big to send ({:.1f} MB).", static_cast<double>(size) / 1048576.0);
}

// Reports the runner sends of its own accord, which the next connection sends afresh. The answers of
// rows marked stale offline are stale too.
using StaleReports = boost::mp11::mp_list<outbound::Repos, outbound::Git, outbound::Ports, outbound::Worktrees,
                                          wire::message::Hello, wire::message::Capabilities,
                                          wire::message::HealthReport, wire::message::SessionActivity,
                                          wire::message::SessionCostReport>;

template <class Row>
using answers_of = boost::mp11::mp_transform<std::type_identity, typename Row::Answers>;

// The message as a `T`, whether it is one of the runner's own kinds or one of the shared union's.
template <class T>
const T* holds(const Outbound& message) {
    if constexpr (boost::mp11::mp_contains<OutboundKind, T>::value) {
        return std::get_if<T>(&message.kind);
    } else {
        static_assert(boost::mp11::mp_contains<wire::RunnerMessage, T>::value, "an answer is an outbound kind");
        const auto* shared = std::get_if<wire::RunnerMessage>(&message.kind);
        return shared ? std::get_if<T>(shared) : nullptr;
    }
}

}  // namespace

namespace outbound {

UpdateStatus update_status(UpdateState state, std::optional<std::string> version, std::optional<std::string> message) {
    UpdateStatus status;
    status.state = wire::word(state);
    status.version = std::move(version);
    status.message = std::move(message);
    return status;
}

}  // namespace outbound

std::string_view Outbound::type() const {
    return std::visit(Overloaded{
                          [](const wire::RunnerMessage& message) {
                              return std::visit([](const auto& m) { return std::string_view(m.type); }, message);
                          },
                          [](const auto& own) { return std::string_view(own.type); },
                      },
                      kind);
}

void Outbound::write(std::string& out) const { wire::write(out, kind); }

std::string Outbound::to_text() const {
    std::string out;
    out.reserve(128);
    write(out);
    return out;
}

boost::json::value Outbound::to_json() const { return wire::tree(kind); }

std::optional<Outbound> Outbound::oversized(const Outbound& message, std::size_t size) {
    std::optional<Outbound> reply;
    table::for_each_row([&](const auto& row) {
        using Row = std::remove_cvref_t<decltype(row)>;
        if (reply || !given(row.failure) || row.stale_offline) return;
        boost::mp11::mp_for_each<answers_of<Row>>([&](auto answer) {
            using Answer = typename decltype(answer)::type;
            if (reply) return;
            if (const Answer* held = holds<Answer>(message))
                reply = row.failure(RecordFields<Answer>(*held), Failed{Cause::oversized, too_big(size)});
        });
    });
    return reply;
}

bool Outbound::stale_offline() const {
    bool stale = false;
    boost::mp11::mp_for_each<boost::mp11::mp_transform<std::type_identity, StaleReports>>([&](auto report) {
        stale = stale || holds<typename decltype(report)::type>(*this) != nullptr;
    });
    table::for_each_row([&](const auto& row) {
        using Row = std::remove_cvref_t<decltype(row)>;
        if (!row.stale_offline) return;
        boost::mp11::mp_for_each<answers_of<Row>>([&](auto answer) {
            stale = stale || holds<typename decltype(answer)::type>(*this) != nullptr;
        });
    });
    return stale;
}

}  // namespace protocol

#pragma once
// protocol::Row: everything the runner does with one inbound kind, declared once, in the module that does
// the kind's work, beside its handler. dispatch/Kinds.h gathers every module's rows into the kind table;
// the dispatcher and the failure replies (for frames that do not decode, kinds this build lacks, work
// that failed and answers too big to send) walk it.
//
// A handler is given its module's `Needs`: a struct of the services its module's handlers use, and no
// more, described with Boost.Describe. The dispatcher fills it from the services it holds, member by
// member of the same name, so a module's routes include nothing above the module.
#include "protocol/Known.h"
#include "protocol/Outbound.h"

#include <boost/asio/awaitable.hpp>
#include <boost/mp11/list.hpp>
#include <optional>
#include <string_view>
#include <variant>

namespace protocol {

// Who waits for an answer to a kind: the factory (it gets the kind's failure reply whenever the answer
// cannot come), or nobody.
enum class Waits { factory, nobody };

using FailureReply = std::optional<Outbound> (*)(const Known&, const Failed&);

// A kind's work, in the way it runs. Inline: at once, in arrival order with the frames around it.
template <class Needs, class Kind>
using Inline = void (*)(const Needs&, Kind);
// In a task of its own, which answers by itself; the request and the needs outlive the task.
template <class Needs, class Kind>
using Task = boost::asio::awaitable<void> (*)(Needs, const Kind&);
// On the blocking pool; what it returns is the answer.
template <class Needs, class Kind>
using Pooled = Outbound (*)(const Needs&, const Kind&);
// Empty when the kind's module is not part of this build: the factory gets the failure reply.
template <class Needs, class Kind>
using Handler = std::variant<std::monostate, Inline<Needs, Kind>, Task<Needs, Kind>, Pooled<Needs, Kind>>;

// `Answer...`: the messages that answer the kind. An answer too big to send is replaced by the failure
// reply, built from the answer's ids alone; a row whose answers are stale offline has none of that,
// as the next one replaces it.
template <class Needs, class Kind, class... Answer>
struct Row {
    using Given = Needs;
    using Payload = Kind;
    using Answers = boost::mp11::mp_list<Answer...>;
    static constexpr std::string_view literal = Kind::type;

    Handler<Needs, Kind> handler{};
    Waits waits = Waits::factory;
    FailureReply failure = nullptr;
    // The answers may be dropped while the runner is offline: the next connection gets them afresh.
    bool stale_offline = false;
    // The INFO line written before the work starts.
    void (*log)(const Kind&) = nullptr;
};

// Whether an optional entry of a row (its failure reply, its log line) is given.
template <class Entry>
constexpr bool given(Entry entry) {
    return entry != nullptr;
}

}  // namespace protocol

#pragma once
// dispatch::kinds: the kind table, one row per inbound kind, gathered from the modules that declare them
// beside their handlers. A module with kinds of its own adds its rows here, once. The checks below fail
// the build when a decodable kind has no row or two, and when a kind the factory waits on has no failure
// reply, so no request can be left waiting by a forgotten entry. Only the dispatcher and its failure
// replies walk the table: the modules, which include the message kinds to send, never see it.
#include "agent_login/Routes.h"
#include "drafts/Routes.h"
#include "folder/Routes.h"
#include "fs_browse/Routes.h"
#include "mcp/Routes.h"
#include "media/Routes.h"
#include "ports/Routes.h"
#include "proof_job/Routes.h"
#include "proof_run/Routes.h"
#include "protocol/Inbound.h"
#include "proxy/Routes.h"
#include "secrets/Routes.h"
#include "session_open/Routes.h"
#include "sessions/Routes.h"
#include "tasks/Routes.h"
#include "thumbs/Routes.h"
#include "update/Routes.h"
#include "usage/Routes.h"
#include "worktrees/Routes.h"

#include <boost/mp11/algorithm.hpp>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace dispatch {

inline constexpr auto kinds =
    std::tuple_cat(session_open::routes::rows, sessions::routes::rows, update::routes::rows, ports::routes::rows,
                   worktrees::routes::rows, fs_browse::routes::rows, folder::routes::rows, media::routes::rows,
                   mcp::routes::rows, proxy::routes::rows, tasks::routes::rows, drafts::routes::rows,
                   agent_login::routes::rows, secrets::routes::rows, usage::routes::rows, thumbs::routes::rows,
                   proof::routes::rows, proof_job::routes::rows);

using Kinds = std::remove_cvref_t<decltype(kinds)>;

namespace table {

template <class Row>
using payload_of = typename Row::Payload;

using Payloads = boost::mp11::mp_transform<payload_of, Kinds>;
using Decodable = boost::mp11::mp_remove<boost::mp11::mp_rename<protocol::Inbound, std::tuple>, protocol::inbound::Unknown>;

template <class Kind>
using has_one_row = boost::mp11::mp_bool<boost::mp11::mp_count<Payloads, Kind>::value == 1>;

// Calls `visit` with every row, in table order.
template <class Visit>
constexpr void for_each_row(Visit&& visit) {
    std::apply([&](const auto&... row) { (visit(row), ...); }, kinds);
}

template <class Kind>
constexpr const auto& row_of() {
    return std::get<boost::mp11::mp_find<Payloads, Kind>::value>(kinds);
}

constexpr bool every_waited_kind_has_a_failure_reply() {
    bool all = true;
    for_each_row([&](const auto& row) {
        if ((row.waits == protocol::Waits::factory) != protocol::given(row.failure)) all = false;
    });
    return all;
}

}  // namespace table

static_assert(boost::mp11::mp_all_of<table::Decodable, table::has_one_row>::value,
              "every decodable kind has exactly one row in the kind table");
static_assert(boost::mp11::mp_size<table::Payloads>::value == boost::mp11::mp_size<table::Decodable>::value,
              "every row of the kind table is a decodable kind");
static_assert(table::every_waited_kind_has_a_failure_reply(),
              "a kind the factory waits on has a failure reply, and a kind nobody waits on has none");

}  // namespace dispatch
